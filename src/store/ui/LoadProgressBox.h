#pragma once
// The progress box of a database load: the caption "Inkwagon: Loading the database...and
// creating lists...", a shaded frame holding the red bar, and "Messages Processed:" with the
// counter. The box closes by itself when the load ends; its OK button stays hidden.

#include "program/Dialogs.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace iw {

class LoadProgressBox final : public QDialog {
    Q_OBJECT
public:
    explicit LoadProgressBox(QWidget* parent = nullptr);

    /// Shows a bar `barWidth` pixels wide (0 to 517) and the counter `messageCount`, and
    /// repaints at once (the walk holds the event loop).
    void showProgress(int barWidth, int32_t messageCount);

    int barWidth() const { return barWidth_; }
    QString counterText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    /// The box goes only when the load ends, not by Escape.
    void reject() override {}

private:
    QLabel* counter_ = nullptr;
    QPushButton* ok_ = nullptr;
    int barWidth_ = 0;
};

/// The LoadProgress of the Qt dialogs: opens the box modal, shown and painted, and closes it
/// when destroyed. Updates reach the screen at most about 30 times a second; an update within
/// that time of the last one painted is passed over, so a fast walk is not held up by painting.
class QtLoadProgress final : public LoadProgress {
public:
    /// Milliseconds from any fixed start.
    using MsClock = std::function<int64_t()>;
    static constexpr int64_t kMinPaintIntervalMs = 33;

    /// `clock` is for tests; by default a steady clock.
    explicit QtLoadProgress(QWidget* parent, MsClock clock = {});
    ~QtLoadProgress() override;
    QtLoadProgress(const QtLoadProgress&) = delete;
    QtLoadProgress& operator=(const QtLoadProgress&) = delete;

    void show(int64_t position, int64_t fileSize, int32_t messageCount) override;

    /// The box while it is open.
    LoadProgressBox* box() const { return box_; }

private:
    QPointer<LoadProgressBox> box_;
    MsClock clock_;
    bool painted_ = false;
    int64_t lastPaintMs_ = 0;
    int shownWidth_ = -1;
    int32_t shownCount_ = -1;
};

} // namespace iw
