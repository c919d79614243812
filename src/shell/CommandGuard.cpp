/*
 * Turns a FatalFileError from a step into stopped sound, a report and false; any other exception
 * passes through to the caller.
 */
#include "shell/CommandGuard.h"

#include "platform/FatalFileError.h"
#include "program/Program.h"

namespace iw {

bool RunGuarded(Program& program, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const FatalFileError& error) {
        program.ports.sound.stop();
        program.ports.prompter.tell(error.report());
        return false;
    }
}

} // namespace iw
