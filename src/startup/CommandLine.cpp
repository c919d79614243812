/*
 * Maps the arguments to one of four actions and supplies the texts for help and version; nothing
 * is printed here.
 */
#include "startup/CommandLine.h"

#include <string_view>

namespace iw {

CommandLineAction ParseCommandLine(int argc, const char* const* argv)
{
    // Also covers an argc of 0, where argv[1] must not be read.
    if (argc <= 1) {
        return CommandLineAction::run;
    }
    // An option counts only when it stands alone and matches exactly, so "--help --version" falls
    // through to error.
    if (argc == 2) {
        const std::string_view arg = argv[1];
        if (arg == "--help") {
            return CommandLineAction::help;
        }
        if (arg == "--version") {
            return CommandLineAction::version;
        }
    }
    return CommandLineAction::error;
}

std::string UsageText(const std::string& program)
{
    return "Usage: " + program +
           " [--help | --version]\n"
           "Inkwagon, an offline mail reader for QWK packets. It takes no arguments: it works in\n"
           "the directory it is started in, which holds its settings (iw.cfg, iw.pth), its\n"
           "folders and, by default, the QWK, REP, WORK and BACKUPS directories.\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n";
}

std::string VersionText()
{
    return std::string("Inkwagon ") + IW_VERSION_TEXT + "\n";
}

} // namespace iw
