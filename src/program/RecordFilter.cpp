#include "program/RecordFilter.h"

#include "program/Program.h"

namespace iw {

bool LeavesOut(Program& program)
{
    if (!program.recordFilter) {
        return false;
    }
    switch (program.recordFilter(program)) {
    case LeftOutBy::nothing:
        return false;
    case LeftOutBy::twit_filter:
        ++program.run.TwitsLeftOut;
        return true;
    case LeftOutBy::mail_router:
        ++program.run.RoutedLeftOut;
        return true;
    }
    return false;
}

} // namespace iw
