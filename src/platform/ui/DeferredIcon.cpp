#include "platform/ui/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>
#include <optional>
#include <utility>

namespace iw {

namespace {

/// What the copies of one deferred icon share: the maker, then the icon it made.
struct Deferred {
    std::function<QIcon()> make;
    std::optional<QIcon> made;

    QIcon& icon()
    {
        if (!made) {
            made = make();
            make = nullptr;
        }
        return *made;
    }
};

/// Asks the icon made for everything; the icon is made at the first question.
class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<Deferred> deferred) : deferred_(std::move(deferred)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // As an icon of pixmaps paints: its pixmap for the rectangle, drawn into it.
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, deferred_->icon().pixmap(rect.size(), ratio, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return deferred_->icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return deferred_->icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // `size` is in device pixels; the icon is asked in its own.
        return deferred_->icon().pixmap(size / scale, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        deferred_->icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        deferred_->icon().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return deferred_->icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("iw.DeferredIconEngine"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(deferred_); }
    bool isNull() override { return false; }

private:
    std::shared_ptr<Deferred> deferred_;
};

} // namespace

QIcon DeferredIcon(std::function<QIcon()> make)
{
    return QIcon(
        new DeferredIconEngine(std::make_shared<Deferred>(Deferred { std::move(make), std::nullopt })));
}

} // namespace iw
