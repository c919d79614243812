#pragma once
// inkwagon-tool: the command-line companion on the program's core. It lists and shows the
// records of packets, reply files and folder databases as the program's own loading walk and
// message view take them, prints a packet's control file, and makes folder databases and
// packets from message scripts (see MessageScript.h). Scripts and tests reach the core
// through it without a window.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

inline constexpr std::string_view kToolVersionText = "inkwagon-tool " IW_VERSION_TEXT;

/// Exit statuses of the tool.
inline constexpr int kToolDone = 0;
inline constexpr int kToolFailed = 1;     ///< a file could not be read or made; told on `err`
inline constexpr int kToolUsageError = 2; ///< the command line was wrong; told on `err`

/// Runs one command. `args` are the arguments after the program's name; the results go to
/// `out`, faults and damaged blocks to `err`. Gives the exit status. Does not throw.
int RunInkwagonTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace iw
