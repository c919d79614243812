#include "shell/ui/HelpBox.h"

#include "shell/HelpPages.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace iw {

namespace {

constexpr int kLineCount = 5;
constexpr int kFirstLineId = 150;
/// The longest line the program's dialogs give; the box is made wide enough for it (with some
/// room to spare), and longer lines are cut at its edge.
constexpr const char* kWidestLine =
    "You can selectively turn individual sounds on and off with the checkbox.";

/// The picture of button 530: a closed book with a question mark on its cover.
QIcon HelpBookIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 64), 1.5));
    p.setBrush(QColor(0, 0, 128));
    p.drawRoundedRect(QRectF(6.5, 3.5, 20, 25), 2, 2);
    p.setBrush(QColor(240, 240, 224));
    p.drawRect(QRectF(8.5, 25.5, 18, 3));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(QColor(255, 255, 0));
    p.drawText(QRectF(6, 2, 21, 23), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pixmap);
}

/// The viewer already open somewhere (left behind by an earlier help box), if any.
HelpViewer* FindOpenViewer()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<HelpViewer*>(w)) {
            return viewer;
        }
    }
    return nullptr;
}

/// Moves the viewer to a new owner, keeping it on screen where it was.
void Rehome(HelpViewer* viewer, QWidget* owner)
{
    if (viewer->parentWidget() == owner) {
        return;
    }
    const bool shown = viewer->isVisible();
    const QPoint place = viewer->pos();
    viewer->setParent(owner, viewer->windowFlags());
    viewer->move(place);
    if (shown) {
        viewer->show();
    }
}

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HELPVIEWER"));
    setWindowTitle(QStringLiteral("Inkwagon Help Pages"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    browser_->setObjectName(QStringLiteral("browser"));
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);

    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    back->setObjectName(QStringLiteral("back"));
    back->setEnabled(false);
    auto* index = new QPushButton(QStringLiteral("&Index"), this);
    index->setObjectName(QStringLiteral("index"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(index);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_, 1);
    layout->addLayout(buttons);

    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(index, &QPushButton::clicked, this, [this] {
        if (!home_.isEmpty()) {
            browser_->setSource(home_);
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Inkwagon Help Pages")
                                       : QStringLiteral("Inkwagon Help Pages - ") + title);
    });

    resize(560, 480);
}

void HelpViewer::showPage(const std::filesystem::path& page)
{
    home_ = QUrl::fromLocalFile(QString::fromStdString(page.string()));
    // Setting the same source again does not reload it; the index is wanted from its top.
    if (browser_->source() == home_) {
        browser_->reload();
        browser_->moveCursor(QTextCursor::Start);
    } else {
        browser_->setSource(home_);
    }
    show();
    raise();
    activateWindow();
}

HelpBox::HelpBox(const HelpLines& lines, std::filesystem::path helpDir, Prompter& prompter, QWidget* parent)
    : QDialog(parent), helpDir_(std::move(helpDir)), fallbackDir_(SourceHelpDir()), prompter_(prompter)
{
    setObjectName(QStringLiteral("IWHELP"));
    setWindowTitle(QStringLiteral("Inkwagon Help"));

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    for (int i = 0; i < kLineCount; ++i) {
        auto* line = new QLabel(frame);
        line->setObjectName(QString::number(kFirstLineId + i));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(false);
        // An ignored width keeps a long line from widening the box: it is cut at the edge.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        line->setMinimumHeight(line->fontMetrics().height());
        line->setText(QString::fromUtf8(lines[static_cast<size_t>(i)]));
        frameLayout->addWidget(line);
    }

    auto* label = new QLabel(QStringLiteral("For Windows Program Help"), this);
    auto* helpButton = new QPushButton(QStringLiteral("Help!"), this);
    helpButton->setObjectName(QStringLiteral("206"));
    helpButton->setAutoDefault(false);
    auto* picture = new QPushButton(this);
    picture->setObjectName(QStringLiteral("530"));
    picture->setIcon(HelpBookIcon());
    picture->setIconSize(QSize(32, 32));
    picture->setAutoDefault(false);
    picture->setToolTip(QStringLiteral("Close"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(picture);
    bottom->addSpacing(8);
    bottom->addWidget(label);
    bottom->addWidget(helpButton);
    bottom->addStretch(1);
    bottom->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(bottom);

    connect(helpButton, &QPushButton::clicked, this, &HelpBox::openHelpPages);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(picture, &QPushButton::clicked, this, &QDialog::accept);

    const int lineWidth = fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestLine));
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right() +
                        frameLayout->contentsMargins().left() + frameLayout->contentsMargins().right() +
                        2 * frame->frameWidth();
    setFixedWidth(std::max(sizeHint().width(), lineWidth * 11 / 10 + margins));
    setFixedHeight(sizeHint().height());
}

void HelpBox::openHelpPages()
{
    const auto index = FindHelpIndex(helpDir_, fallbackDir_);
    if (!index) {
        prompter_.tell(HelpPagesMissingText(HelpDirCandidates(helpDir_, fallbackDir_)));
        return;
    }
    if (!viewer_) {
        viewer_ = FindOpenViewer();
    }
    if (viewer_) {
        // While this box is modal only its own children can be used: take the viewer over.
        Rehome(viewer_, this);
    } else {
        viewer_ = new HelpViewer(this);
    }
    viewer_->showPage(*index);
}

void HelpBox::done(int result)
{
    // The pages stay open after the box has gone: hand the viewer to the box's owner.
    if (viewer_) {
        Rehome(viewer_, parentWidget());
    }
    QDialog::done(result);
}

} // namespace iw
