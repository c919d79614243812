#pragma once
// The edit control of the message area: plain text without wrapping, at most capacity() bytes
// of CR LF text (a line break counts two; kMessageAreaCapacity unless set otherwise), and only
// characters that code page 437 can hold. Typing that would pass the limit is refused with a
// beep; a paste, a drop or an input method's text is cut to the room left.

#include <QPlainTextEdit>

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

    /// `text` as the editor takes it in: line breaks of any kind become "\n", a character code
    /// page 437 lacks becomes "?", and a control character its code page 437 glyph (tab and ESC
    /// stay themselves).
    static QString TakeIn(const QString& text);
    /// The longest start of `text` (as TakeIn gives it) that fits in `room` bytes, never
    /// splitting a line break.
    static QString FitTo(const QString& text, int room);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void insertTaken(const QString& text);

    int capacity_;
};

} // namespace iw
