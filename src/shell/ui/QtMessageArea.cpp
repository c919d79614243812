/*
 * Translates between code page 437 bytes and the paragraphs of the edit control's document. A line
 * break is two bytes outside but one position inside, so on line L, counted from 0, a byte
 * position is the document position plus L; documentPosition() converts on the way in and the
 * control's bytePosition() on the way out. The Unicode methods carry UTF-8 instead, yet their
 * positions and limits still count those bytes. Edits work on a copy of the control's cursor, and
 * the real caret follows when that copy is set back.
 */
#include "shell/ui/QtMessageArea.h"

#include "platform/Cp437.h"
#include "shell/ui/MessageEdit.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace iw {

namespace {

// A CR or LF byte outside a CR LF pair cannot be a character of a paragraph; it is kept as the
// glyph code page 437 draws for it. The codec itself never gives these two characters.
constexpr char16_t kLoneLf = 0x25D9;
constexpr char16_t kLoneCr = 0x266A;

QChar CharOf(unsigned char byte)
{
    if (byte == '\n') {
        return QChar(kLoneLf);
    }
    if (byte == '\r') {
        return QChar(kLoneCr);
    }
    if (byte == '\t') {
        return QChar(u'\t'); // a move to the next tab stop, not the glyph of the byte
    }
    return QChar(static_cast<char16_t>(Cp437ToUnicode(byte)));
}

// Every character of the document gives exactly one byte, so positions within a line match.
char ByteOf(QChar ch)
{
    switch (ch.unicode()) {
    case kLoneLf:
        return '\n';
    case kLoneCr:
        return '\r';
    case u'\t':
        return '\t';
    default:
        break;
    }
    const std::optional<unsigned char> byte = UnicodeToCp437(ch.unicode());
    return byte ? static_cast<char>(*byte) : '?';
}

} // namespace

QtMessageArea::QtMessageArea(MessageEdit& edit) : edit_(edit) {}

QString QtMessageArea::ToEditText(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A complete pair alone becomes a break: "a\r\nb\rc" gives two lines, the second holding
        // b, the glyph for the lone CR, and c.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += u'\n';
            ++i;
        } else {
            out += CharOf(static_cast<unsigned char>(bytes[i]));
        }
    }
    return out;
}

std::string QtMessageArea::text() const
{
    std::string out;
    out.reserve(static_cast<size_t>(byteLength()));
    const QTextDocument* doc = edit_.document();
    // Read from the blocks because toPlainText() would turn no-break spaces into plain ones, and
    // byte 0xFF would come back as 0x20.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin()) {
            out += "\r\n";
        }
        const QString line = block.text();
        for (QChar ch : line) {
            out += ByteOf(ch);
        }
    }
    return out;
}

void QtMessageArea::setText(std::string_view bytes)
{
    // The capacity is raised to 0 before the cast, as a negative one would become a huge size_t
    // and lift the limit.
    edit_.setPlainText(ToEditText(
        bytes.substr(0, std::min(bytes.size(), static_cast<size_t>(std::max(0, edit_.capacity()))))));
    QTextCursor cursor = edit_.textCursor();
    cursor.setPosition(0);
    edit_.setTextCursor(cursor);
}

void QtMessageArea::setUnicodeText(std::string_view utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.truncate(std::max(0, edit_.capacity())); // a character counts at least one byte
    edit_.setPlainText(text);
    QTextCursor cursor = edit_.textCursor();
    cursor.setPosition(0);
    edit_.setTextCursor(cursor);
}

std::string QtMessageArea::unicodeText() const
{
    QString text = edit_.document()->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text.toStdString();
}

std::string QtMessageArea::unicodeRange(int from, int to) const
{
    const int n = byteLength();
    from = std::clamp(from, 0, n);
    to = std::clamp(to, from, n);
    const int first = documentPosition(from);
    const int last = documentPosition(to);
    // Block by block, so that the characters stay as the document holds them (a no-break space
    // too) and a line break of the range is a CR LF.
    QString out;
    const QTextDocument* doc = edit_.document();
    // A block that starts after `first` has its preceding break inside the range. With "ab\r\ncd"
    // and bytes 1 to 5, `first` is 1 and `last` is 4: the first block gives "b", the second starts
    // at 3 and adds CR LF and "c", four bytes in all.
    for (QTextBlock block = doc->findBlock(first); block.isValid() && block.position() <= last;
         block = block.next()) {
        if (block.position() > first) {
            out += QStringLiteral("\r\n");
        }
        const int start = std::max(first - block.position(), 0);
        // A block's length counts its separator, so the text ends one short of it.
        const int end = std::min(last - block.position(), block.length() - 1);
        out += block.text().mid(start, end - start);
    }
    return out.toStdString();
}

void QtMessageArea::replaceSelectionUnicode(std::string_view utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const auto [from, to] = selection();
    // The selected bytes are about to go, so they count as free: with a capacity of 100, 95 bytes
    // held and 10 selected, 15 may come in.
    const int room = std::max(0, edit_.capacity() - (byteLength() - (to - from)));
    QTextCursor cursor = edit_.textCursor();
    cursor.insertText(MessageEdit::FitTo(text, room));
    edit_.setTextCursor(cursor);
}

bool QtMessageArea::holdsCharactersOutsideCp437() const
{
    const QTextDocument* doc = edit_.document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (const QChar ch : block.text()) {
            // ByteOf() gives '?' for a character the code page lacks, so a real question mark must
            // be ruled out first.
            if (ch != u'?' && ByteOf(ch) == '?') {
                return true;
            }
        }
    }
    return false;
}

uint64_t QtMessageArea::revision() const
{
    return edit_.revision();
}

int QtMessageArea::byteLength() const
{
    return edit_.byteLength();
}

int QtMessageArea::lineCount() const
{
    return edit_.document()->blockCount();
}

int QtMessageArea::lineStart(int line) const
{
    if (line <= 0) {
        return 0;
    }
    if (line >= lineCount()) {
        return -1;
    }
    return edit_.document()->findBlockByNumber(line).position() + line;
}

int QtMessageArea::lineLength(int line) const
{
    if (line >= lineCount()) {
        return 0;
    }
    return edit_.document()->findBlockByNumber(std::max(line, 0)).length() - 1;
}

std::string QtMessageArea::textRange(int from, int to) const
{
    // Only the lines the range touches are read, so that a few lines of a long text cost little.
    const int n = byteLength();
    from = std::clamp(from, 0, n);
    to = std::clamp(to, from, n);
    std::string out;
    out.reserve(static_cast<size_t>(to - from));
    const QTextDocument* doc = edit_.document();
    QTextBlock block = doc->findBlock(documentPosition(from));
    for (int line = block.blockNumber(); block.isValid() && static_cast<int>(out.size()) < to - from;
         block = block.next(), ++line) {
        // The block's bytes with the CR LF that ends it (none after the last one).
        const int start = block.position() + line;
        std::string bytes;
        for (const QChar ch : block.text()) {
            bytes += ByteOf(ch);
        }
        if (block.next().isValid()) {
            bytes += "\r\n";
        }
        // Bytes are skipped in the first block alone. A range may start inside a CR LF: for
        // "ab\r\ncd" from 3 to 5, the first block skips 3 and gives the LF, and the second gives
        // "c".
        const int skip = std::max(from - start, 0);
        const int take =
            std::min(static_cast<int>(bytes.size()) - skip, to - from - static_cast<int>(out.size()));
        if (take > 0) {
            out.append(bytes, static_cast<size_t>(skip), static_cast<size_t>(take));
        }
    }
    return out;
}

int QtMessageArea::documentPosition(int position) const
{
    const QTextDocument* doc = edit_.document();
    position = std::clamp(position, 0, byteLength());
    // The last line whose first byte is at or before `position`.
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        // Rounded up, because with `high` one above `low` a mid equal to `low` would leave the
        // range unchanged and the loop would not end.
        const int mid = (low + high + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= position) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int offset = std::min(position - (block.position() + low), block.length() - 1);
    return block.position() + offset;
}

std::pair<int, int> QtMessageArea::selection() const
{
    const QTextCursor cursor = edit_.textCursor();
    // The cursor's start is at or before its end whichever way the user selected, so callers can
    // take `to - from` as a length; both are the caret when nothing is selected.
    return { edit_.bytePosition(cursor.selectionStart()), edit_.bytePosition(cursor.selectionEnd()) };
}

void QtMessageArea::setSelection(int from, int to)
{
    QTextCursor cursor = edit_.textCursor();
    cursor.setPosition(documentPosition(std::min(from, to)));
    // The caret ends up at the higher position, even when the arguments come in reverse.
    cursor.setPosition(documentPosition(std::max(from, to)), QTextCursor::KeepAnchor);
    edit_.setTextCursor(cursor);
}

void QtMessageArea::replaceSelection(std::string_view bytes)
{
    const auto [from, to] = selection();
    const int room = std::max(0, edit_.capacity() - (byteLength() - (to - from)));
    QTextCursor cursor = edit_.textCursor();
    // Cut while still bytes, since after the conversion a CR LF would count as one.
    cursor.insertText(ToEditText(bytes.substr(0, std::min(bytes.size(), static_cast<size_t>(room)))));
    edit_.setTextCursor(cursor);
}

int QtMessageArea::caret() const
{
    return edit_.bytePosition(edit_.textCursor().position());
}

void QtMessageArea::setCaret(int position)
{
    QTextCursor cursor = edit_.textCursor();
    cursor.setPosition(documentPosition(position));
    edit_.setTextCursor(cursor);
}

void QtMessageArea::setShown(bool shown)
{
    edit_.setVisible(shown);
}

bool QtMessageArea::isShown() const
{
    // Tells whether the control itself was hidden; isVisible() would also be false while the
    // window around it is not shown.
    return !edit_.isHidden();
}

int QtMessageArea::capacity() const
{
    return edit_.capacity();
}

void QtMessageArea::takeFocus()
{
    edit_.setFocus(Qt::OtherFocusReason);
}

} // namespace iw
