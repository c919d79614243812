#pragma once
// A picture button of the main window, drawn by the program: a raised bevel when up, a sunken
// one while pressed, a dotted outline when it has the focus, and inside it a small icon beside
// the label word (the bar buttons) or the label letter alone (the list-choice buttons).

#include <QAbstractButton>
#include <QFont>

#include <optional>

namespace iw {

/// The font of the bar buttons' labels over `base`: the largest bold one, at most 11 pixels high
/// and at least 6, in which the widest label fits between the icon and the button's edge.
QFont BarLabelFont(const QFont& base);

class PictureButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Icon {
        none, ///< the label alone, as a letter (P, A, O)
        arrow_right,
        arrow_left,
        laughing_face,
        exclamation,
        stacked_lines,
        waste_bin,
        page_of_text,
        question_mark,
        list,
        letters_abc,
        telephone,
        cross,
    };

    /// The icon the button with control number `id` shows.
    static Icon IconFor(int id);

    PictureButton(int id, const QString& label, QWidget* parent = nullptr);

    int id() const { return id_; }
    Icon icon() const { return icon_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 8, 8 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int id_;
    Icon icon_;
    /// BarLabelFont(font()), found at the first paint and kept until the font changes.
    std::optional<QFont> barFont_;
};

} // namespace iw
