#pragma once
// The program's start: the application object, the main window and the ports over it, the
// set-up, the message loop, and the exit.

namespace iw {

/// Runs the program in the current directory (its start-up directory) and gives its exit
/// status: 0 after a normal exit or when another instance already runs there (which only says
/// so), 1 after a fatal file error (nothing saved), 2 for a wrong command line.
int RunApplication(int argc, char** argv);

} // namespace iw
