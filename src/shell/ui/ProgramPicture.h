#pragma once
// The program's own picture, a covered wagon: the About box shows it, and it is the icon of the
// program and its windows (ICON_1). Drawn in code, so no image module is needed to read it.

#include <QIcon>
#include <QPixmap>

namespace iw {

/// The wagon drawn at `size` pixels square on a transparent ground.
QPixmap WagonPicture(int size);

/// The program's icon: the wagon at 16, 32, 48 and 64 pixels, drawn at the icon's first use.
QIcon ProgramIcon();

} // namespace iw
