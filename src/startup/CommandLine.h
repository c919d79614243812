#pragma once
// The program's command line. The program itself takes no arguments; it only answers the two
// questions every command-line program answers.

#include <string>

namespace iw {

enum class CommandLineAction {
    run,     ///< no arguments
    help,    ///< "--help": the usage text on standard output, exit status 0
    version, ///< "--version": "Inkwagon 1.09" on standard output, exit status 0
    error,   ///< anything else: the usage text on standard error, exit status 2
};

CommandLineAction ParseCommandLine(int argc, const char* const* argv);

/// The usage text, ending with a newline; `program` is the name the program was started by.
std::string UsageText(const std::string& program);

/// "Inkwagon 1.09" and a newline.
std::string VersionText();

} // namespace iw
