#pragma once
// The message area port over the main window's edit control. The control holds one paragraph
// per line; across the port the text is code page 437 bytes with CR LF between lines, and every
// position counts bytes of that text. A CR or LF byte that is not part of a CR LF pair stays in
// its line, shown as its code page 437 glyph, so that every byte comes back as it went in. (The
// user cannot type or paste those two glyphs: MessageEdit refuses them.) A TAB byte stays a TAB
// character, which the control shows as a move to the next tab stop. The control's capacity
// bounds every text put in.

#include "platform/MessageArea.h"

#include <QString>

namespace iw {

class MessageEdit;

class QtMessageArea final : public MessageArea {
public:
    explicit QtMessageArea(MessageEdit& edit);

    std::string text() const override;
    void setText(std::string_view bytes) override;
    void setUnicodeText(std::string_view utf8) override;
    std::string unicodeText() const override;
    std::string unicodeRange(int from, int to) const override;
    void replaceSelectionUnicode(std::string_view utf8) override;
    bool holdsCharactersOutsideCp437() const override;
    uint64_t revision() const override;

    int lineCount() const override;
    int lineStart(int line) const override;
    int lineLength(int line) const override;
    std::string textRange(int from, int to) const override;

    std::pair<int, int> selection() const override;
    void setSelection(int from, int to) override;
    void replaceSelection(std::string_view bytes) override;

    int caret() const override;
    void setCaret(int position) override;

    void setShown(bool shown) override;
    bool isShown() const override;

    /// The edit control's limit.
    int capacity() const override;
    void takeFocus() override;

    /// Bytes of CR LF text as the edit control's text ("\n" between lines).
    static QString ToEditText(std::string_view bytes);

private:
    /// The document position of byte position `position` (a position inside a CR LF pair gives
    /// the end of its line).
    int documentPosition(int position) const;
    int byteLength() const;

    MessageEdit& edit_;
};

} // namespace iw
