/*
 * Builds a small fixed-size dialog with a picture beside the program's name and a centred button
 * that closes it. The widgets are children of the dialog, which deletes them with itself.
 */
#include "shell/ui/AboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace iw {

AboutBox::AboutBox(QWidget* parent) : GuardedDialog(parent)
{
    setObjectName(QStringLiteral("ABOUT"));
    // The length is passed along because a string_view does not promise a terminating zero.
    setWindowTitle(QString::fromLatin1(kAboutCaption.data(), kAboutCaption.size()));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(WagonPicture(64));
    auto* name = new QLabel(QString::fromLatin1(kAboutText.data(), kAboutText.size()), this);
    name->setObjectName(QStringLiteral("name"));
    QFont bigger = name->font();
    bigger.setBold(true);
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    name->setFont(bigger);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addWidget(name, 1);
    auto* bottom = new QHBoxLayout;
    // Equal stretches on both sides keep the button in the middle.
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace iw
