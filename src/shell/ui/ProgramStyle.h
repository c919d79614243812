#pragma once
// The program's widget style: the desktop's own, except that the icons it reads from image
// files for controls that are mostly hidden (the menu bar's extension button, shown only when
// the menus do not fit) are read when first shown. Reading one image file loads every image
// format module of the system, which the start would otherwise wait for.

#include <QProxyStyle>

namespace iw {

class ProgramStyle final : public QProxyStyle {
public:
    /// Over the desktop's style, or the one the command line names.
    ProgramStyle() = default;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

/// Makes ProgramStyle the application's style; before the first widget is made.
void InstallProgramStyle();

} // namespace iw
