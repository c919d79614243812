/*
 * Puts off loading two tool bar extension icons until they are first shown and hands other icon
 * requests straight to the base style. The deferred loader holds its own copies, since the
 * caller's option may be gone by then.
 */
#include "shell/ui/ProgramStyle.h"

#include "platform/ui/DeferredIcon.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOption>

#include <optional>

namespace iw {

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Asked later as it is asked now: in the option's direction, else in the program's then.
    std::optional<Qt::LayoutDirection> direction;
    if (option != nullptr) {
        direction = option->direction;
    }
    // The icon may outlive the style, in which case it comes out empty.
    const QPointer<QStyle> base = baseStyle();
    return DeferredIcon([base, icon, direction] {
        if (base.isNull()) {
            return QIcon();
        }
        QStyleOption asked;
        if (direction) {
            asked.direction = *direction;
        }
        return base->standardIcon(icon, direction ? &asked : nullptr, nullptr);
    });
}

void InstallProgramStyle()
{
    QApplication::setStyle(new ProgramStyle);
}

} // namespace iw
