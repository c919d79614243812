#pragma once
// The number of files the process may hold open (RLIMIT_NOFILE). The window system, the sound
// server and the event loops each keep descriptors of their own; below a few dozen, Qt's
// connection to the display waits for ever for a reply it has no descriptor to receive, and no
// signal can end the program. So the limit is checked once, before any of them starts.

#include <string>

namespace iw {

/// The open files the program needs at the least: its own files, the display and sound
/// connections, the event loops' wake-up pipes, a packet being unpacked and a program started.
inline constexpr long kOpenFilesNeeded = 64;

/// Raises the soft limit of open files to `needed` when it is lower and the hard limit allows.
/// Gives the limit now in force.
long RaiseOpenFileLimit(long needed = kOpenFilesNeeded);

/// The report for a limit too low to run with: what failed, the limit, and how to mend it.
std::string OpenFileLimitReport(long limit, long needed = kOpenFilesNeeded);

} // namespace iw
