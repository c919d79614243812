#include "support/RecordingProgramRunner.h"

namespace iw::test {

ProgramResult RecordingProgramRunner::take(bool waited, const ProgramRequest& request)
{
    calls.push_back({ waited, request });
    if (action) {
        action(request);
    }
    if (results_.empty()) {
        return { waited ? ProgramEnd::exited : ProgramEnd::started, 0, 0 };
    }
    ProgramResult r = results_.front();
    results_.pop_front();
    return r;
}

} // namespace iw::test
