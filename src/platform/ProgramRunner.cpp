/*
 * Words a program's result as one sentence for the user, choosing by how it ended and adding the
 * status, signal or system error where there is one.
 */
#include "platform/ProgramRunner.h"

#include <cstring>

namespace iw {

std::string DescribeProgramResult(const ProgramResult& result, std::string_view program)
{
    const std::string name = "The program " + std::string(program);
    switch (result.end) {
    case ProgramEnd::started:
        return name + " was started.";
    case ProgramEnd::exited:
        if (result.exitStatus == 0) {
            return name + " ended normally.";
        }
        // A status that could not be collected arrives as -1 and is worded here too.
        return name + " ended with status " + std::to_string(result.exitStatus) + ".";
    case ProgramEnd::signalled:
        return name + " was stopped by signal " + std::to_string(result.exitStatus) + ".";
    case ProgramEnd::timed_out:
        return name + " did not finish in time and was stopped.";
    case ProgramEnd::not_found:
        return name + " could not be found.";
    case ProgramEnd::not_executable:
        return name + " could not be run: it is not a program this system can run.";
    case ProgramEnd::not_started:
        // Leaves the switch for the wording below, which adds the system's reason only when an
        // error number was recorded; an empty argument list has none.
        break;
    }
    if (result.errorNumber != 0) {
        return name + " could not be started: " + std::strerror(result.errorNumber) + ".";
    }
    return name + " could not be started.";
}

} // namespace iw
