/*
 * Builds a push button from Latin-1 text; a parent, when given, owns and deletes it.
 */
#include "program/ui/DialogButton.h"

namespace iw {

QPushButton* MakeDialogButton(QWidget* parent, const char* text, const char* name)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace iw
