#pragma once
// What the program sets on its application object before its first window, shared by the
// program's start and the benchmark that times it.

namespace iw {

/// The program's name, version and desktop file, the icon of every window, its style, and that
/// closing the last window does not end it (the main window's close does). After the
/// QApplication is made, before the first widget.
void SetUpApplicationObject();

} // namespace iw
