#pragma once
// The edit control of the message area: plain text (wrapped at its width when asked), at most capacity()
// bytes of CR LF text (a line break counts two; kMessageAreaCapacity unless set otherwise), and only
// characters that a message can carry (CheckTypedText: code page 437, or any character while
// takesAnyCharacter says the message may go as UTF-8). Typed, pasted or dropped text holding
// any other character is refused as a whole, with the reason, and nothing goes in; this counts
// the glyphs U+266A and U+25D9 too, which the area itself shows only for lone CR and LF bytes of
// a message it was given. Typing that would pass the limit is refused with a beep; a paste, a
// drop or an input method's text is cut to the room left. A TAB moves to the next multiple of 8
// columns.

#include <QPlainTextEdit>

#include <cstdint>
#include <functional>
#include <string>

namespace iw {

class MessageEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MessageEdit(QWidget* parent = nullptr);

    /// The most bytes of CR LF text the control takes.
    int capacity() const { return capacity_; }
    void setCapacity(int bytes) { capacity_ = bytes; }

    /// The length of the text in bytes of CR LF text.
    int byteLength() const;
    /// The byte position of document position `position`.
    int bytePosition(int position) const;
    /// How many bytes the user may still put in place of the marked text.
    int room() const;

    /// Long lines wrap at the control's width, at a blank where there is one; or they run on,
    /// with a horizontal scroll bar. Wrapping only shows: the text's lines stay as they are.
    void setWrapping(bool wrap);
    /// The fixed-pitch font at `zoom` times the desktop's fixed-font size.
    void setZoom(int zoom);
    /// Changes with every change of the text.
    uint64_t revision() const { return revision_; }

    /// Told, in UTF-8, why typed, pasted or dropped text was refused; unset, the control only
    /// beeps.
    std::function<void(const std::string& reason)> onRefused;
    /// Whether the message may hold any character (it goes as UTF-8 then); unset, only code page
    /// 437 characters are taken. Asked at each input, so it follows the board in hand.
    std::function<bool()> takesAnyCharacter;

    /// Why `text` cannot go into a message (CheckTypedText, with any character allowed when
    /// `anyCharacter`), or an empty text when it can.
    static std::string RefusalOf(const QString& text, bool anyCharacter = false);
    /// `text`, which RefusalOf accepts, as the editor takes it in: line breaks of any kind become
    /// "\n", and a control character becomes its code page 437 glyph (tab and ESC stay
    /// themselves); a character code page 437 lacks stays itself when `anyCharacter`.
    static QString TakeIn(const QString& text, bool anyCharacter = false);
    /// The longest start of `text` (as TakeIn gives it) that fits in `room` bytes, never
    /// splitting a line break or a character of two UTF-16 units.
    static QString FitTo(const QString& text, int room);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void insertTaken(const QString& text);
    /// Tells the reason, or beeps without a hook; true when `text` was refused.
    bool refuse(const QString& text);
    bool anyCharacter() const { return takesAnyCharacter && takesAnyCharacter(); }

    int capacity_;
    uint64_t revision_ = 0;
    int zoom_ = 1;
};

} // namespace iw
