/*
 * Puts each record to the program's filter, tallies in the run state those kept out, and words the
 * two tallies as one sentence.
 */
#include "program/RecordFilter.h"

#include "program/CurrentHeader.h"
#include "program/Program.h"

namespace iw {

RecordNames HeaderNames(const CurrentHeader& header)
{
    return { header.field(HeaderField::from), header.field(HeaderField::to),
             header.field(HeaderField::subject) };
}

bool LeavesOut(Program& program, const RecordNames& names)
{
    // Calling an empty std::function would throw, so a missing filter is answered here.
    if (!program.recordFilter) {
        return false;
    }
    switch (program.recordFilter(program, names)) {
    case LeftOutBy::nothing:
        return false;
    case LeftOutBy::twit_filter:
        // The tally only grows here, so asking twice about one record counts it twice.
        ++program.run.TwitsLeftOut;
        return true;
    case LeftOutBy::mail_router:
        ++program.run.RoutedLeftOut;
        return true;
    }
    return false;
}

std::string LeftOutText(const Program& program)
{
    const int32_t twits = program.run.TwitsLeftOut;
    const int32_t routed = program.run.RoutedLeftOut;
    if (twits <= 0 && routed <= 0) {
        return {};
    }
    std::string text = "Left out of the lists: ";
    if (twits > 0) {
        text += std::to_string(twits) + " by the twit filter";
    }
    if (routed > 0) {
        // The comma depends on the first part being there: 0 twits and 3 routed give "Left out of
        // the lists: 3 routed to folders only."
        text += std::string(twits > 0 ? ", " : "") + std::to_string(routed) + " routed to folders only";
    }
    return text + ".";
}

} // namespace iw
