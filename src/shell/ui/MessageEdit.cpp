#include "shell/ui/MessageEdit.h"

#include "platform/Cp437.h"
#include "platform/MessageArea.h"

#include <QApplication>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

namespace iw {

namespace {

// The glyphs that stand for a lone LF and a lone CR byte (see QtMessageArea).
constexpr char32_t kLoneLf = 0x25D9;
constexpr char32_t kLoneCr = 0x266A;

int BytesOf(const QString& text)
{
    return static_cast<int>(text.size() + text.count(u'\n'));
}

} // namespace

MessageEdit::MessageEdit(QWidget* parent) : QPlainTextEdit(parent), capacity_(kMessageAreaCapacity)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

int MessageEdit::byteLength() const
{
    // characterCount() holds one separator per paragraph, the last one included; each separator
    // but the last is a CR LF of two bytes.
    const QTextDocument* doc = document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int MessageEdit::bytePosition(int position) const
{
    return position + document()->findBlock(position).blockNumber();
}

int MessageEdit::room() const
{
    const QTextCursor cursor = textCursor();
    const int marked = bytePosition(cursor.selectionEnd()) - bytePosition(cursor.selectionStart());
    return capacity_ - (byteLength() - marked);
}

QString MessageEdit::TakeIn(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const QList<uint> chars = text.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t ch = chars[i];
        if (ch == U'\r' || ch == U'\n' || ch == 0x2028 || ch == 0x2029) {
            if (ch == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') {
                ++i;
            }
            out += u'\n';
        } else if (ch == U'\t' || ch == kLoneLf || ch == kLoneCr) {
            out += QChar(static_cast<char16_t>(ch));
        } else if (const std::optional<unsigned char> byte = UnicodeToCp437(ch)) {
            out += QChar(static_cast<char16_t>(Cp437ToUnicode(*byte)));
        } else {
            out += u'?';
        }
    }
    return out;
}

QString MessageEdit::FitTo(const QString& text, int room)
{
    int used = 0;
    qsizetype n = 0;
    for (; n < text.size(); ++n) {
        const int need = text[n] == u'\n' ? 2 : 1;
        if (used + need > room) {
            break;
        }
        used += need;
    }
    return text.left(n);
}

void MessageEdit::insertTaken(const QString& text)
{
    QTextCursor cursor = textCursor();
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
    if (!typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0) == u'\t')) {
        const QString taken = TakeIn(typed);
        if (BytesOf(taken) > room()) {
            QApplication::beep();
            event->accept();
            return;
        }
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
    if (isReadOnly() || commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QString taken = TakeIn(commit);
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
    if (isReadOnly() || source == nullptr || !source->hasText()) {
        return;
    }
    const QString taken = TakeIn(source->text());
    const QString fitted = FitTo(taken, room());
    if (fitted.size() < taken.size()) {
        QApplication::beep();
    }
    if (!fitted.isEmpty()) {
        insertTaken(fitted);
    }
}

} // namespace iw
