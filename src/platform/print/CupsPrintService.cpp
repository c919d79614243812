/*
 * Sends one text to the default printer as a CUPS job, in the order the library needs: find the
 * destination, create the job, start its document, write the data, finish it. Each failing step
 * returns early with a reason and without setting printed. Once the job exists, a failure also
 * cancels it.
 */
#include "platform/print/CupsPrintService.h"

#include <cups/cups.h>

#include <string>

namespace iw {

namespace {

std::string LastError(std::string_view what)
{
    // With a null or empty library text the result is just the message and a full stop, with no
    // empty brackets.
    const char* text = cupsLastErrorString();
    return std::string(what) +
           (text != nullptr && *text != '\0' ? std::string(" (") + text + ")." : std::string("."));
}

} // namespace

PrintOutcome CupsPrintService::print(const PrintJob& job)
{
    PrintOutcome outcome;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
    if (dest == nullptr) {
        outcome.reason = count == 0
                             ? LastError("no printer is set up on this system")
                             : "no default printer is chosen (set one in the system's printer settings).";
        cupsFreeDests(count, dests);
        return outcome;
    }
    // Copied because the name belongs to the destination list, which is freed before the name is
    // last used.
    const std::string printer = dest->name;
    cups_option_t* options = nullptr;
    int optionCount = 0;
    optionCount = cupsAddOption("copies", std::to_string(job.copies).c_str(), optionCount, &options);
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), job.title.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    cupsFreeDests(count, dests);
    if (id == 0) {
        outcome.reason = LastError(printer + " refused the job");
        return outcome;
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), id, job.title.c_str(), CUPS_FORMAT_TEXT, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.text.data(), job.text.size()) != HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) != IPP_STATUS_OK) {
        // The reason is built before the cancel, whose own request can replace the library's last
        // error.
        outcome.reason = LastError("the text could not be sent to " + printer);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), id, 0);
        return outcome;
    }
    outcome.printed = true;
    outcome.printer = printer;
    outcome.job = id;
    return outcome;
}

} // namespace iw
