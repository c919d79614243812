/*
 * Shows how far a database load has come while the load itself keeps the event loop busy.
 * QtLoadProgress owns the box's life and decides which updates are worth painting; LoadProgressBox
 * only draws the red bar and the counter it is given. Since no events run during the walk, both
 * the constructor and show let the waiting ones through themselves, except the user's input.
 */
#include "store/ui/LoadProgressBox.h"

#include "platform/ui/QtText.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <chrono>

namespace iw {

namespace {

using Bar = LoadProgressBar;

// The same margin stands left and right of the bar at its full width.
constexpr int kBoxWidth = Bar::kLeft + Bar::kFullWidth + Bar::kLeft;
constexpr int kBoxHeight = 140;
/// The shaded frame lies around the bar's greatest extent.
constexpr int kFrameMargin = 5;
constexpr int kLabelTop = Bar::kBottom + kFrameMargin + 14;

int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

LoadProgressBox::LoadProgressBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LOADING"));
    setWindowTitle(Utf8ToQString(kLoadProgressCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kBoxWidth, kBoxHeight);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setGeometry(Bar::kLeft - kFrameMargin, Bar::kTop - kFrameMargin,
                       Bar::kFullWidth + 2 * kFrameMargin, Bar::kBottom - Bar::kTop + 2 * kFrameMargin);

    auto* label = new QLabel(Utf8ToQString(kLoadProgressLabel), this);
    label->setObjectName(QStringLiteral("label"));
    label->adjustSize();
    label->move(Bar::kLeft, kLabelTop);

    counter_ = new QLabel(QStringLiteral("0"), this);
    counter_->setObjectName(QStringLiteral("counter"));
    counter_->setGeometry(label->geometry().right() + 8, kLabelTop, 100, label->height());

    // Shown only when the load has ended, and the box closes by itself then.
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setGeometry(kBoxWidth - Bar::kLeft - 80, kLabelTop - 4, 80, 26);
    ok_->hide();
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

QString LoadProgressBox::counterText() const
{
    return counter_->text();
}

void LoadProgressBox::showProgress(int barWidth, int32_t messageCount)
{
    barWidth_ = std::clamp(barWidth, 0, static_cast<int>(Bar::kFullWidth));
    counter_->setText(QString::number(messageCount));
    // repaint draws before it returns; update would only queue a paint event, which waits for the
    // loop.
    repaint();
}

void LoadProgressBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (barWidth_ <= 0) {
        return;
    }
    QPainter p(this);
    const QRect bar(Bar::kLeft, Bar::kTop, barWidth_, Bar::kBottom - Bar::kTop);
    p.fillRect(bar, QColor(255, 0, 0));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom edges one pixel outside the rectangle, so it is
    // made smaller to keep the outline on the red.
    p.drawRect(bar.adjusted(0, 0, -1, -1));
}

QtLoadProgress::QtLoadProgress(QWidget* parent, MsClock clock)
    : box_(new LoadProgressBox(parent)), clock_(clock ? std::move(clock) : MsClock(SteadyMs))
{
    box_->setWindowModality(Qt::ApplicationModal);
    box_->show();
    // Let the window system map and paint the box before the walk holds the loop. The user's
    // input waits, so no command can start in the middle of the load.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The first call always paints: the shown width and count start at -1, and painted_ is still
    // false, so neither test in show holds it back.
    show(0, 0, 0);
}

QtLoadProgress::~QtLoadProgress()
{
    // The QPointer is null when the parent has already deleted the box, which keeps it from being
    // deleted twice.
    if (box_) {
        box_->hide();
        delete box_.data();
    }
}

void QtLoadProgress::show(int64_t position, int64_t fileSize, int32_t messageCount)
{
    if (!box_) {
        return;
    }
    const int width = ProgressBarWidth(position, fileSize);
    if (width == shownWidth_ && messageCount == shownCount_) {
        return;
    }
    const int64_t now = clock_();
    // An update passed over here leaves shownWidth_ and shownCount_ as they are, so the next call
    // after the interval still sees a difference and paints the newer values. With a paint at 100
    // ms, one at 120 is skipped and one at 133 is painted.
    if (painted_ && now - lastPaintMs_ < kMinPaintIntervalMs) {
        return;
    }
    painted_ = true;
    lastPaintMs_ = now;
    shownWidth_ = width;
    shownCount_ = messageCount;
    box_->showProgress(width, messageCount);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace iw
