#pragma once
// A picture button of the main window, drawn by the program: a raised bevel when up, a sunken
// one while pressed, a dotted outline when it has the focus, and inside it a small icon beside
// the label word (the bar buttons) or the label letter alone (the list-choice buttons).

#include <QAbstractButton>
#include <QFont>

#include <memory>
#include <optional>

namespace iw {

/// The font of the bar buttons' labels over `base`: the largest bold one, at most 11 pixels high
/// and at least 6, in which the widest label fits between the icon and the button's edge.
QFont BarLabelFont(const QFont& base);

/// BarLabelFont of the last base font asked for, kept: the bar's buttons share one, so that the
/// fitting size is measured once for the whole bar rather than once by every button.
class BarLabelFonts {
public:
    /// BarLabelFont(base), found anew only when `base` differs from the last one asked for.
    const QFont& fontFor(const QFont& base);

private:
    std::optional<QFont> base_;
    QFont found_;
};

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

    /// Takes the label fonts from `fonts` (not null), which other buttons may share.
    void shareLabelFonts(std::shared_ptr<BarLabelFonts> fonts) { labelFonts_ = std::move(fonts); }
    Icon icon() const { return icon_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 8, 8 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int id_;
    Icon icon_;
    /// Gives BarLabelFont(font()), found at the first paint and kept until the font changes.
    std::shared_ptr<BarLabelFonts> labelFonts_ = std::make_shared<BarLabelFonts>();
};

} // namespace iw
