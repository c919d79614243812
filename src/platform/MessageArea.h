#pragma once
// The message area's editor services: the large text area in which messages are shown and
// written. Text crosses this port as code page 437 bytes with lines separated by CR LF;
// positions count bytes of that text (a CR LF counts two). A character code page 437 lacks
// reads as "?" there; the UTF-8 functions give and take it whole, at the same positions.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace iw {

/// The most text the message area holds, in bytes of CR LF text: the whole body of the longest
/// record a header can declare (a block count field of "$FFFFF", 1048575 blocks, so 1048574
/// body blocks of 128 bytes) even when every byte of it is a line end, shown as CR LF.
inline constexpr int kMessageAreaCapacity = 2 * 1048574 * 128;

class MessageArea {
public:
    virtual ~MessageArea() = default;

    virtual std::string text() const = 0;
    virtual void setText(std::string_view bytes) = 0;

    /// Replaces the text with a UTF-8 text (CR LF between lines; an invalid sequence shows as
    /// U+FFFD): the area shows its own characters. Across the byte functions of this port a
    /// character code page 437 lacks reads as "?", one a character.
    virtual void setUnicodeText(std::string_view utf8) = 0;
    /// The text as UTF-8 with CR LF between lines, its characters as the area shows them.
    virtual std::string unicodeText() const = 0;
    /// The text between two positions (as the byte functions count them) as UTF-8, every
    /// character kept: what textRange gives, without turning characters into "?".
    virtual std::string unicodeRange(int from, int to) const = 0;
    /// Replaces the marked text with a UTF-8 text (CR LF between lines), every character kept;
    /// cut, as replaceSelection cuts, to the room left.
    virtual void replaceSelectionUnicode(std::string_view utf8) = 0;
    /// Whether the text holds a character that code page 437 lacks (one the byte functions read
    /// as "?"), so that only the UTF-8 functions give it whole.
    virtual bool holdsCharactersOutsideCp437() const = 0;
    /// A number that changes whenever the text changes, so that what is made from the text
    /// can be kept until then.
    virtual uint64_t revision() const = 0;

    virtual int lineCount() const = 0;
    /// Position of the first byte of line `line` (from 0).
    virtual int lineStart(int line) const = 0;
    /// Length of line `line` without its CR LF.
    virtual int lineLength(int line) const = 0;
    virtual std::string textRange(int from, int to) const = 0;

    /// The marked text as [from, to); from == to when nothing is marked.
    virtual std::pair<int, int> selection() const = 0;
    virtual void setSelection(int from, int to) = 0;
    virtual void replaceSelection(std::string_view bytes) = 0;

    virtual int caret() const = 0;
    virtual void setCaret(int position) = 0;

    virtual void setShown(bool shown) = 0;
    virtual bool isShown() const = 0;

    /// The most bytes of CR LF text the area takes; replaceSelection and setText cut what goes
    /// beyond it, so operations that must not lose text check the room first.
    virtual int capacity() const { return kMessageAreaCapacity; }
    /// Gives the area the keyboard focus.
    virtual void takeFocus() {}
};

} // namespace iw
