#pragma once
// An icon whose images are made when they are first asked for (a pixmap, a paint, its sizes),
// not when the icon is made: an icon that a start-up sets but does not show yet then costs
// nothing until it is shown.

#include <QIcon>

#include <functional>

namespace iw {

/// The icon `make` gives, made at its first use and then kept; `make` must give an icon with
/// images (the deferred icon is never null).
QIcon DeferredIcon(std::function<QIcon()> make);

} // namespace iw
