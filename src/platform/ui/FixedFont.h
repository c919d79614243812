#pragma once
// The program's fixed-pitch text font, chosen by name so that every machine shows the same
// letters whatever its desktop's default fixed font is (some, such as Noto Sans Mono, are not
// strictly fixed-pitch).

#include <QFont>

namespace iw {

/// The family of every fixed-pitch text of the program; the set-up script installs it.
inline constexpr const char* kFixedFamily = "DejaVu Sans Mono";

/// DejaVu Sans Mono at the desktop's fixed-font size, for the message editor, the packet list
/// and the packet information box.
QFont FixedTextFont();

} // namespace iw
