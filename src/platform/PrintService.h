#pragma once
// The system's print service, as printing a message needs it: one job of plain text to the
// default printer. The real one is CupsPrintService (platform/print/); tests use a recording
// double.

#include <string>
#include <string_view>

namespace iw {

struct PrintJob {
    /// The text to print, UTF-8 with LF or CR LF line ends.
    std::string text;
    /// The job's title in the queue.
    std::string title;
    int copies = 1;
};

/// What the print service did with a job.
struct PrintOutcome {
    bool printed = false;
    /// printed: the printer's name and the job's number in its queue.
    std::string printer;
    int job = 0;
    /// Not printed: why, in the print service's words (no printer, the job refused, ...).
    std::string reason;
};

class PrintService {
public:
    virtual ~PrintService() = default;
    /// Sends the job to the default printer and says where it went or why it did not.
    virtual PrintOutcome print(const PrintJob& job) = 0;
};

} // namespace iw
