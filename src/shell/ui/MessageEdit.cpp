/*
 * Keeps an edit control's text within a byte limit and a permitted character set, whichever way
 * the user puts text in. Key text, input method commits and pasted or dropped text share one path:
 * refuse() turns a text away whole, TakeIn() normalises it, and the result is measured against
 * room(). Key text that is too long is rejected, while the other two are cut by FitTo(). The
 * measure gives a line break two bytes and every other UTF-16 unit one, though the document stores
 * a break as a single position.
 */
#include "shell/ui/MessageEdit.h"

#include "platform/Cp437.h"
#include "platform/MessageArea.h"
#include "platform/ui/FixedFont.h"
#include "writer/ReplyEditor.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace iw {

namespace {

// Whether a key's text is something to insert: keys that give a control character (Backspace,
// Ctrl+letters) insert nothing, but every other text (surrogate pairs and format characters
// included) is checked before the base class could insert it.
bool InsertsText(const QString& typed)
{
    if (typed.isEmpty()) {
        return false;
    }
    const char16_t first = typed.at(0).unicode();
    // Tab is the one control character let through; 0x7F and the range 0x80 to 0x9F count as
    // control characters too.
    return first == u'\t' || (first >= u' ' && first != 0x7F && !(first >= 0x80 && first < 0xA0));
}

// Tab stops every 8 columns of the fixed-pitch font, as the colour view has them.
qreal TabStopOf(const QFont& font)
{
    return 8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
}

int BytesOf(const QString& text)
{
    // Same measure as byteLength() and FitTo(): "a\nb" has 3 units and one break, so 4 bytes.
    return static_cast<int>(text.size() + text.count(u'\n'));
}

} // namespace

MessageEdit::MessageEdit(QWidget* parent) : QPlainTextEdit(parent), capacity_(kMessageAreaCapacity)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(FixedTextFont());
    // Measured from the font, so it has to follow setFont().
    setTabStopDistance(TabStopOf(font()));
    // Qt also emits this signal when formatting is applied, so a new revision does not prove that
    // the characters differ.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { ++revision_; });
}

void MessageEdit::setWrapping(bool wrap)
{
    const LineWrapMode mode = wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
    if (lineWrapMode() == mode) {
        return;
    }
    // A word longer than the line is broken inside, which lets the wrapped view do without a
    // horizontal scroll bar.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(mode);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void MessageEdit::setZoom(int zoom)
{
    if (zoom == zoom_ || zoom < 1) {
        return;
    }
    zoom_ = zoom;
    // Starts again from the desktop's font, so factors do not multiply: zoom 2 followed by zoom 3
    // gives 3 times the size, not 6.
    QFont zoomed = FixedTextFont();
    // QFont reports a pixel size of -1 when its size was set in points; then the point size is
    // scaled instead.
    if (zoomed.pixelSize() > 0) {
        zoomed.setPixelSize(zoomed.pixelSize() * zoom);
    } else {
        zoomed.setPointSizeF(zoomed.pointSizeF() * zoom);
    }
    setFont(zoomed);
}

void MessageEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        setTabStopDistance(TabStopOf(font()));
    }
}

int MessageEdit::byteLength() const
{
    // characterCount() holds one separator per paragraph, the last one included; each separator
    // but the last is a CR LF of two bytes.
    const QTextDocument* doc = document();
    // For "ab\ncd" this is 6 - 1 + 2 - 1 = 6 bytes; an empty document gives 1 - 1 + 1 - 1 = 0.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int MessageEdit::bytePosition(int position) const
{
    // Each paragraph before the position adds the second byte of its line break: in "ab\ncd" the
    // position before "c" is 3, its byte position 3 + 1 = 4.
    return position + document()->findBlock(position).blockNumber();
}

int MessageEdit::room() const
{
    const QTextCursor cursor = textCursor();
    const int marked = bytePosition(cursor.selectionEnd()) - bytePosition(cursor.selectionStart());
    // Marked text is about to be replaced, so its bytes count as free: a full control with 3 bytes
    // marked has room for 3. The result is negative when the text already exceeds the capacity;
    // the callers then let nothing in.
    return capacity_ - (byteLength() - marked);
}

std::string MessageEdit::RefusalOf(const QString& text, bool anyCharacter)
{
    const QByteArray utf8 = text.toUtf8();
    return CheckTypedText(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), anyCharacter)
        .value_or("");
}

bool MessageEdit::refuse(const QString& text)
{
    const std::string reason = RefusalOf(text, anyCharacter());
    if (reason.empty()) {
        return false;
    }
    if (onRefused) {
        onRefused(reason);
    } else {
        QApplication::beep();
    }
    return true;
}

QString MessageEdit::TakeIn(const QString& text, bool anyCharacter)
{
    QString out;
    out.reserve(text.size());
    // Whole code points, so that a surrogate pair is looked up as one character.
    const QList<uint> chars = text.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t ch = chars[i];
        if (ch == U'\r' || ch == U'\n' || ch == 0x2028 || ch == 0x2029) {
            // CR LF is one break; without the skip, each line of pasted CR LF text would be
            // followed by an empty one.
            if (ch == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') {
                ++i;
            }
            out += u'\n';
        } else if (ch == U'\t') {
            out += u'\t';
        } else if (const std::optional<unsigned char> byte = UnicodeToCp437(ch)) {
            // Going to the byte and back is what swaps a control character for its glyph. Tab is
            // handled earlier so that it misses this step.
            out += QChar(static_cast<char16_t>(Cp437ToUnicode(*byte)));
        } else if (anyCharacter) {
            out += QString::fromUcs4(&ch, 1);
        }
        // RefusalOf has turned away every other character.
    }
    return out;
}

QString MessageEdit::FitTo(const QString& text, int room)
{
    int used = 0;
    qsizetype n = 0;
    for (; n < text.size(); ++n) {
        // With room 3, "ab\ncd" is cut to "ab", because the break would bring the count to 4; with
        // room 4 it is cut to "ab\n".
        const int need = text[n] == u'\n' ? 2 : 1;
        if (used + need > room) {
            break;
        }
        used += need;
    }
    if (n > 0 && n < text.size() && text[n - 1].isHighSurrogate()) {
        --n; // both halves of a character, or neither
    }
    return text.left(n);
}

void MessageEdit::insertTaken(const QString& text)
{
    QTextCursor cursor = textCursor();
    // insertText() replaces the marked text, as room() assumes. textCursor() returned a copy, so
    // the moved cursor must be set back.
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void MessageEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // A line break is always a new paragraph (never a line separator inside one): it is the CR LF
    // of the text.
    if (event->matches(QKeySequence::InsertParagraphSeparator) ||
        event->matches(QKeySequence::InsertLineSeparator)) {
        if (room() < 2) {
            QApplication::beep();
        } else {
            insertTaken(QStringLiteral("\n"));
        }
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (InsertsText(typed)) {
        if (refuse(typed)) {
            event->accept();
            return;
        }
        const QString taken = TakeIn(typed, anyCharacter());
        if (BytesOf(taken) > room()) {
            QApplication::beep();
            event->accept();
            return;
        }
        // The base class would insert the event's own text, so a text that TakeIn() changed has to
        // be inserted here.
        if (taken != typed) {
            insertTaken(taken);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MessageEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    // An empty commit means that composing is still going on; only committed text is checked.
    if (isReadOnly() || commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // A refused commit becomes empty but still goes on to the base class below, which needs the
    // event to bring its composing text up to date.
    const QString taken = refuse(commit) ? QString() : TakeIn(commit, anyCharacter());
    const QString fitted = FitTo(taken, room());
    if (fitted.size() < taken.size()) {
        QApplication::beep();
    }
    if (fitted == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(fitted, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&changed);
    event->accept();
}

void MessageEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || source == nullptr || !source->hasText() || refuse(source->text())) {
        return;
    }
    const QString taken = TakeIn(source->text(), anyCharacter());
    const QString fitted = FitTo(taken, room());
    if (fitted.size() < taken.size()) {
        QApplication::beep();
    }
    // Inserting an empty text would still delete the marked text.
    if (!fitted.isEmpty()) {
        insertTaken(fitted);
    }
}

} // namespace iw
