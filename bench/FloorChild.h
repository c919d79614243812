#pragma once
// The floor of the idle start: a start that only draws what the idle main window shows, with
// none of the program's work. Its menu bar holds the program's menu titles; its client area the
// bar and small buttons as plain grey squares with their labels in the program's label fonts,
// the three drop-down lists, and the colour view's idle screen (the header words and the
// no-packet line in the cell font's family and size); the loading box, with its label and
// counter, is shown and painted once, as every start's database load shows it; and the
// program's own About box ends the start, as in the real one. No icons, bevels, glyph cache,
// edit control, settings or files. The real start draws all of this and more, so this start's
// ratio to the bare window is a lower bound for the idle start-up's ratio on the machine.

#include "BenchChild.h"
#include "platform/ui/FixedFont.h"
#include "shell/MainMenu.h"
#include "shell/MainWindowLayout.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/PictureButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace iw::bench {

/// The floor's client area: the colour view's idle screen and the buttons, painted plainly where
/// the program's layout places them, and the drop-down lists.
class FloorClient final : public QWidget {
public:
    FloorClient()
    {
        for (const ControlDescription& control : MainWindowControls()) {
            if (control.kind == ControlKind::drop_down_list) {
                lists_.emplace_back(control.id, new QComboBox(this));
            }
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        placements_ = LayOutMainWindow(width(), height());
        for (const auto& [id, list] : lists_) {
            if (const std::optional<ControlRect> r = PlacementOf(placements_, id)) {
                list->setGeometry(r->x, r->y, r->width, r->height);
            }
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(64, 128, 64));
        p.fillRect(QRect(0, 0, width() - 64, height() - 22), Qt::black);
        p.fillRect(QRect(0, 0, width() - 64, 66), QColor(0, 0, 170));
        QFont cell(QString::fromLatin1(kFixedFamily));
        cell.setPixelSize(11);
        cell.setHintingPreference(QFont::PreferFullHinting);
        p.setFont(cell);
        p.setPen(Qt::white);
        const char* const left[] = { "Date", "To", "From", "Subj" };
        const char* const right[] = { "Num", "Conf", "Ref", "Status" };
        for (int row = 0; row < 4; ++row) {
            p.drawText(10, 14 + 14 * row, QString::fromLatin1(left[row]));
            p.drawText(300, 14 + 14 * row, QString::fromLatin1(right[row]));
        }
        p.drawText(6, 80, QStringLiteral("No .QWK mail packet was loaded."));
        const QFont barFont = BarLabelFont(font());
        p.setPen(Qt::black);
        for (size_t i = 0; i < placements_.size(); ++i) {
            const ControlDescription& control = MainWindowControls()[i];
            const ControlPlacement& placed = placements_[i];
            if (!placed.shown ||
                (control.kind != ControlKind::bar_button && control.kind != ControlKind::small_button)) {
                continue;
            }
            const QRect box(placed.rect.x, placed.rect.y, placed.rect.width, placed.rect.height);
            p.fillRect(box, QColor(192, 192, 192));
            QFont label = barFont;
            if (control.kind == ControlKind::small_button) {
                label.setPixelSize(std::max(6, box.height() * 2 / 3));
            }
            p.setFont(label);
            p.drawText(control.kind == ControlKind::bar_button ? box.adjusted(20, 0, 0, 0) : box,
                       Qt::AlignCenter,
                       QString::fromUtf8(control.label.data(), static_cast<int>(control.label.size())));
        }
    }

private:
    std::vector<std::pair<int, QComboBox*>> lists_;
    MainWindowPlacements placements_ {};
};

[[noreturn]] inline void RunFloor(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    QMenuBar* bar = window.menuBar();
    for (const Menu& menu : MainMenu()) {
        const QString title = QString::fromUtf8(menu.title.data(), static_cast<int>(menu.title.size()));
        if (menu.atRightEnd) {
            auto* corner = new QMenuBar(bar);
            corner->addMenu(title);
            bar->setCornerWidget(corner, Qt::TopRightCorner);
        } else {
            bar->addMenu(title);
        }
    }
    window.setCentralWidget(new FloorClient);
    window.resize(712, 493);
    window.show();

    QDialog loading(&window);
    loading.setFixedSize(551, 140);
    (new QLabel(QStringLiteral("Messages Processed:"), &loading))->move(17, 112);
    (new QLabel(QStringLiteral("0"), &loading))->move(150, 112);
    loading.show();
    QApplication::processEvents();
    loading.hide();

    AboutBox about(&window);
    about.show();
    about.repaint();
    QApplication::processEvents();
    EndChild(0);
}

} // namespace iw::bench
