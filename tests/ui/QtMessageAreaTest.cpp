// The message area port over the edit control: bytes, CR LF positions and the text limit.

#include "shell/ui/QtMessageArea.h"

#include "shell/ui/MessageEdit.h"
#include "support/FakePorts.h"
#include "writer/ReplyEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iw {
namespace {

using namespace std::string_literals;

TEST(MessageEdit, HoldsTheMessageAreasCapacityUnlessToldOtherwise)
{
    MessageEdit edit;
    EXPECT_EQ(edit.capacity(), kMessageAreaCapacity);
}

/// A message area over an edit control of 19199 bytes, which makes the limit easy to reach.
class QtMessageAreaTest : public ::testing::Test {
protected:
    QtMessageAreaTest() { edit.setCapacity(19199); }

    QWidget window; // the edit is a child control, as in the main window
    MessageEdit edit { &window };
    QtMessageArea area { edit };
};

// A UTF-8 message shows its own characters; across the byte port each character is one byte,
// its code page 437 one or "?", so positions and lines stay as they are for the editor.
TEST_F(QtMessageAreaTest, UnicodeTextShowsItsCharactersAndReadsAsCodePage437)
{
    const uint64_t before = area.revision();
    area.setUnicodeText("Gr\xC3\xBC\xC3\x9F"
                        "e \xE2\x82\xAC\r\nbad \xFF!");
    EXPECT_NE(area.revision(), before);
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                    "e \xE2\x82\xAC\nbad \xEF\xBF\xBD!"));
    EXPECT_EQ(area.unicodeText(), "Gr\xC3\xBC\xC3\x9F"
                                  "e \xE2\x82\xAC\r\nbad \xEF\xBF\xBD!");
    EXPECT_EQ(area.text(), "Gr\x81\xE1"
                           "e ?\r\nbad ?!");
    EXPECT_EQ(area.lineCount(), 2);
    EXPECT_EQ(area.lineStart(1), 9);
    EXPECT_EQ(area.lineLength(0), 7);

    const uint64_t shown = area.revision();
    area.setText("x");
    EXPECT_NE(area.revision(), shown);
}

// The UTF-8 functions read and write every character, at the positions the byte functions count.
TEST_F(QtMessageAreaTest, TheUnicodeFunctionsKeepEveryCharacterAtTheBytePositions)
{
    area.setText("a\xFF\rb\r\nc"); // a no-break space and a lone CR byte: code page 437 still
    EXPECT_FALSE(area.holdsCharactersOutsideCp437());
    EXPECT_EQ(area.unicodeRange(0, 9), "a\u00A0\u266Ab\r\nc");
    EXPECT_EQ(area.unicodeRange(1, 6), "\u00A0\u266Ab\r\n");

    area.setSelection(4, 4); // before the line break
    area.replaceSelectionUnicode("\u20AC\r\n\U0001F600");
    EXPECT_TRUE(area.holdsCharactersOutsideCp437());
    EXPECT_EQ(area.text(), "a\xFF\rb?\r\n??\r\nc"); // one position a UTF-16 unit, as before
    EXPECT_EQ(area.unicodeRange(0, area.lineStart(2) + 1), "a\u00A0\u266Ab\u20AC\r\n\U0001F600\r\nc");
    EXPECT_EQ(area.unicodeRange(area.lineStart(1), area.lineStart(1) + 2), "\U0001F600");
    EXPECT_EQ(area.caret(), area.lineStart(1) + 2);

    // The room left bounds it, never splitting a character of two units.
    edit.setCapacity(static_cast<int>(area.text().size()) + 1);
    area.setCaret(0);
    area.replaceSelectionUnicode("\U0001F600");
    EXPECT_EQ(area.text().substr(0, 1), "a");
}

TEST(MessageEdit, WrapsAndZoomsAsAsked)
{
    MessageEdit edit;
    EXPECT_EQ(edit.lineWrapMode(), QPlainTextEdit::NoWrap);
    edit.setWrapping(true);
    EXPECT_EQ(edit.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(edit.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    edit.setWrapping(false);
    EXPECT_EQ(edit.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(edit.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded); // long lines stay reachable

    const QFont normal = edit.font();
    edit.setZoom(2);
    if (normal.pixelSize() > 0) {
        EXPECT_EQ(edit.font().pixelSize(), normal.pixelSize() * 2);
    } else {
        EXPECT_DOUBLE_EQ(edit.font().pointSizeF(), normal.pointSizeF() * 2);
    }
    edit.setZoom(1);
    EXPECT_EQ(edit.font(), normal);
}

TEST_F(QtMessageAreaTest, EveryByteComesBackAsItWentIn)
{
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string texts[] = {
        "\x01 smile \xB3 bar \x1B[1;33m ANSI\r\nsecond line\r\n",
        all,
        "lone CR\rlone LF\nthen CR LF\r\n\r\n\n\r",
        "\r\n",
        "",
        "tab\there \x7F\xFF",
    };
    for (const std::string& bytes : texts) {
        area.setText(bytes);
        EXPECT_EQ(area.text(), bytes);
    }
}

TEST_F(QtMessageAreaTest, ShowsTheCodePage437Glyphs)
{
    area.setText("\x01\xB3\x1B\r\n\xDB");
    ASSERT_EQ(edit.document()->blockCount(), 2);
    EXPECT_EQ(edit.document()->firstBlock().text(), QString::fromUcs4(U"\u263A\u2502\x1B"));
    EXPECT_EQ(edit.document()->lastBlock().text(), QString::fromUcs4(U"\u2588"));
}

// A TAB is shown as a move to the next multiple of 8 columns (not as a glyph) and stays a TAB
// byte in the text.
TEST_F(QtMessageAreaTest, TabMovesToTheNextMultipleOfEightColumns)
{
    area.setText("ab\tc\r\n\tx\r\n12345678y");
    EXPECT_EQ(edit.document()->firstBlock().text(), QStringLiteral("ab\tc"));
    window.resize(600, 200);
    edit.resize(600, 200);
    window.show();
    QApplication::processEvents();
    const auto left = [&](int position) {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(position);
        return edit.cursorRect(cursor).left();
    };
    const int column8 = left(16); // the "y" after eight digits
    EXPECT_GT(column8, left(8));
    EXPECT_EQ(left(3), column8); // "c" after "ab" and a TAB
    EXPECT_EQ(left(6), column8); // "x" after a TAB at the line's start
    EXPECT_EQ(area.text(), "ab\tc\r\n\tx\r\n12345678y");
    EXPECT_EQ(area.textRange(0, 4), "ab\tc");
}

TEST_F(QtMessageAreaTest, LinesAreCountedInBytesOfCrLfText)
{
    area.setText("ab\r\ncde\r\n\r\nf");
    EXPECT_EQ(area.lineCount(), 4);
    const int starts[] = { 0, 4, 9, 11 };
    const int lengths[] = { 2, 3, 0, 1 };
    for (int line = 0; line < 4; ++line) {
        EXPECT_EQ(area.lineStart(line), starts[line]) << line;
        EXPECT_EQ(area.lineLength(line), lengths[line]) << line;
    }
    EXPECT_EQ(area.lineStart(4), -1);
    EXPECT_EQ(area.lineLength(4), 0);
    EXPECT_EQ(area.textRange(4, 11), "cde\r\n\r\n");
    EXPECT_EQ(area.textRange(2, 4), "\r\n");
}

TEST_F(QtMessageAreaTest, TextRangeIsThatPartOfTheText)
{
    const std::string bytes = "ab\r\n\r\ncde\rf\n\r\ng";
    area.setText(bytes);
    const int n = static_cast<int>(bytes.size());
    for (int from = -1; from <= n + 1; ++from) {
        for (int to = from - 1; to <= n + 1; ++to) {
            const int a = std::clamp(from, 0, n);
            const int b = std::clamp(to, a, n);
            EXPECT_EQ(area.textRange(from, to),
                      bytes.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)))
                << from << " to " << to;
        }
    }
}

TEST_F(QtMessageAreaTest, SelectionAndCaretCrossAsBytePositions)
{
    area.setText("ab\r\ncde\r\n\r\nf");
    area.setSelection(7, 4);
    EXPECT_EQ(edit.textCursor().selectedText(), "cde");
    EXPECT_EQ(area.selection(), std::make_pair(4, 7));
    EXPECT_EQ(area.caret(), 7);

    // A selection made in the control: document positions 3 to 9 ("cde", two breaks, "f").
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(3);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_EQ(area.selection(), std::make_pair(4, 12));
    EXPECT_EQ(area.textRange(area.selection().first, area.selection().second), "cde\r\n\r\nf");

    area.setCaret(11);
    EXPECT_EQ(edit.textCursor().position(), 8);
    EXPECT_EQ(area.selection(), std::make_pair(11, 11));
    area.setCaret(100);
    EXPECT_EQ(area.caret(), 12);
}

TEST_F(QtMessageAreaTest, ReplaceSelectionPutsBytesInPlace)
{
    area.setText("ab\r\ncde");
    area.setSelection(4, 5);
    area.replaceSelection("X\r\nY");
    EXPECT_EQ(area.text(), "ab\r\nX\r\nYde");
    EXPECT_EQ(area.caret(), 8);
    EXPECT_EQ(area.lineCount(), 3);
}

// The port behaves as the in-memory message area that core tests use.
TEST_F(QtMessageAreaTest, AgreesWithTheMemoryMessageArea)
{
    test::MemoryMessageArea memory;
    const std::string text = "first\r\n\r\nthird \xB3 line\r\n>quoted\r\nlast";
    area.setText(text);
    memory.setText(text);
    ASSERT_EQ(area.lineCount(), memory.lineCount());
    for (int line = -1; line <= memory.lineCount() + 1; ++line) {
        EXPECT_EQ(area.lineStart(line), memory.lineStart(line)) << line;
        EXPECT_EQ(area.lineLength(line), memory.lineLength(line)) << line;
    }
    const std::pair<int, int> steps[] = { { 0, 5 }, { 12, 3 }, { 7, 7 }, { -4, 200 }, { 30, 34 } };
    for (const auto& [from, to] : steps) {
        area.setSelection(from, to);
        memory.setSelection(from, to);
        EXPECT_EQ(area.selection(), memory.selection()) << from << "," << to;
        EXPECT_EQ(area.caret(), memory.caret());
        EXPECT_EQ(area.textRange(from, to), memory.textRange(from, to));
    }
    area.setSelection(9, 14);
    memory.setSelection(9, 14);
    area.replaceSelection("new\r\ntext");
    memory.replaceSelection("new\r\ntext");
    EXPECT_EQ(area.text(), memory.text());
    EXPECT_EQ(area.caret(), memory.caret());
}

TEST_F(QtMessageAreaTest, HoldsAtMostItsCapacity)
{
    area.setText(std::string(20000, 'x'));
    EXPECT_EQ(area.text().size(), 19199u);
    EXPECT_EQ(edit.byteLength(), 19199);

    // Each line break counts two bytes.
    std::string lines;
    while (lines.size() < 19190) {
        lines += "abc\r\n";
    }
    area.setText(lines);
    EXPECT_EQ(edit.byteLength(), static_cast<int>(lines.size()));
    area.setCaret(static_cast<int>(lines.size()));
    area.replaceSelection(std::string(50, 'y'));
    EXPECT_EQ(area.text().size(), 19199u);
    // Replacing a marked text makes room for as much.
    area.setSelection(0, 10);
    area.replaceSelection(std::string(15, 'z'));
    EXPECT_EQ(area.text().size(), 19199u);
    EXPECT_EQ(area.text().substr(0, 12), std::string(10, 'z') + "ab");
}

TEST_F(QtMessageAreaTest, TypingStopsAtTheLimit)
{
    area.setText(std::string(19197, 'x'));
    area.setCaret(19197);
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Return); // needs two bytes: fits
    EXPECT_EQ(area.text().size(), 19199u);
    QTest::keyClicks(&edit, "ab");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(area.text(), std::string(19197, 'x') + "\r\n");

    area.setText(std::string(19198, 'x'));
    area.setCaret(19198);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier); // no room for a line break
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(area.text(), std::string(19198, 'x') + "a");

    // A marked text gives its room to what replaces it.
    area.setSelection(0, 3);
    QTest::keyClicks(&edit, "Q");
    EXPECT_EQ(area.text().substr(0, 2), "Qx");
    EXPECT_EQ(area.text().size(), 19197u);
}

TEST_F(QtMessageAreaTest, PasteIsCutToTheRoomLeft)
{
    area.setText(std::string(19190, 'x'));
    area.setCaret(19190);
    QApplication::clipboard()->setText(QStringLiteral("12345\n7890abc"));
    edit.paste();
    EXPECT_EQ(area.text(), std::string(19190, 'x') + "12345\r\n78");
    edit.paste();
    EXPECT_EQ(area.text().size(), 19199u);
}

TEST_F(QtMessageAreaTest, TypedAndPastedTextBecomesCodePage437)
{
    std::vector<std::string> refused;
    edit.onRefused = [&refused](const std::string& reason) { refused.push_back(reason); };
    area.setText("");
    QApplication::clipboard()->setText(QString::fromUcs4(U"a\u00E9b\r\nc\u2028d\u0001\u00FC\re\tf"));
    edit.paste();
    EXPECT_EQ(area.text(), "a\x82"
                           "b\r\nc\r\nd\x01\x81\r\ne\tf");
    EXPECT_EQ(edit.document()->findBlockByNumber(2).text(), QString::fromUcs4(U"d\u263A\u00FC"));
    EXPECT_TRUE(refused.empty());
}

/// Sends the key press of a key whose text is `text` (as a keyboard layout gives it).
void TypeText(QWidget& widget, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

// Whatever way it comes in, a character that a message cannot carry is refused with the reason
// the writing rules give, and nothing of that text goes in. This includes the glyphs of lone CR
// and LF bytes: they stand for bytes of a message the area was given, and are not characters of
// the set the user can add.
TEST_F(QtMessageAreaTest, CharactersAMessageCannotCarryAreRefusedWithTheirReason)
{
    std::vector<std::string> refused;
    edit.onRefused = [&refused](const std::string& reason) { refused.push_back(reason); };
    struct Case {
        const char32_t* text;
        const char* firstRefused; // UTF-8
    };
    const Case cases[] = {
        { U"\u03C0", "\u03C0" },         // the line-end byte 0xE3
        { U"5\u20AC", "\u20AC" },        // not in code page 437
        { U"\U0001F600", "\U0001F600" }, // a surrogate pair
        { U"\u266A", "\u266A" },         // the glyph of a lone CR
        { U"\u25D9", "\u25D9" },         // the glyph of a lone LF
        { U"ok\u25D9\u03C0", "\u25D9" }, // the first refused is named
    };
    enum class Way { typed, pasted, input_method };
    for (const Way way : { Way::typed, Way::pasted, Way::input_method }) {
        for (const Case& c : cases) {
            const QString text = QString::fromUcs4(c.text);
            SCOPED_TRACE(text.toStdString() + " way " + std::to_string(static_cast<int>(way)));
            area.setText("abc");
            area.setCaret(3);
            refused.clear();
            switch (way) {
            case Way::typed:
                TypeText(edit, text);
                break;
            case Way::pasted:
                QApplication::clipboard()->setText(text);
                edit.paste();
                break;
            case Way::input_method: {
                QInputMethodEvent event;
                event.setCommitString(text);
                QApplication::sendEvent(&edit, &event);
                break;
            }
            }
            EXPECT_EQ(area.text(), "abc");
            ASSERT_EQ(refused.size(), 1u);
            const QByteArray utf8 = text.toUtf8();
            EXPECT_EQ(refused[0], CheckTypedText(utf8.toStdString()).value_or(""));
            EXPECT_NE(refused[0].find(c.firstRefused), std::string::npos) << refused[0];
        }
    }

    // What a message can carry goes in, each way.
    area.setText("");
    refused.clear();
    TypeText(edit, QString::fromUcs4(U"\u00E9"));
    QApplication::clipboard()->setText(QString::fromUcs4(U"\u2554\u2550"));
    edit.paste();
    QInputMethodEvent event;
    event.setCommitString(QString::fromUcs4(U"\u00BD"));
    QApplication::sendEvent(&edit, &event);
    EXPECT_EQ(area.text(), "\x82\xC9\xCD\xAB");
    EXPECT_TRUE(refused.empty());
}

TEST_F(QtMessageAreaTest, WithoutAHookARefusalOnlyBeeps)
{
    area.setText("abc");
    area.setCaret(3);
    TypeText(edit, QString::fromUcs4(U"\u03C0"));
    QApplication::clipboard()->setText(QStringLiteral("x\u20ACy"));
    edit.paste();
    EXPECT_EQ(area.text(), "abc");
}

// The area's own lone CR and LF bytes still come back unchanged around what the user types, but
// copying their glyphs and pasting them again is refused like any other glyph outside the set.
TEST_F(QtMessageAreaTest, LoneLineBreakBytesRoundTripButTheirGlyphsCannotBePasted)
{
    std::vector<std::string> refused;
    edit.onRefused = [&refused](const std::string& reason) { refused.push_back(reason); };
    area.setText("a\rb\nc");
    area.setCaret(4);
    QTest::keyClicks(&edit, "XY");
    EXPECT_EQ(area.text(), "a\rb\nXYc");
    area.setSelection(0, 2); // "a" and the lone CR
    edit.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUcs4(U"a\u266A"));
    area.setCaret(7);
    edit.paste();
    EXPECT_EQ(area.text(), "a\rb\nXYc");
    EXPECT_EQ(refused.size(), 1u);
}

TEST_F(QtMessageAreaTest, CapacityAndFocusAreTheEditControls)
{
    EXPECT_EQ(area.capacity(), 19199);
    edit.setCapacity(300);
    EXPECT_EQ(area.capacity(), 300);
    MessageArea& port = area;
    EXPECT_EQ(port.capacity(), 300);

    auto* other = new QLineEdit(&window);
    window.show();
    other->setFocus();
    ASSERT_EQ(window.focusWidget(), other);
    port.takeFocus();
    EXPECT_EQ(window.focusWidget(), &edit);
}

TEST_F(QtMessageAreaTest, ShownOrHidden)
{
    EXPECT_TRUE(area.isShown());
    area.setShown(false);
    EXPECT_FALSE(area.isShown());
    EXPECT_TRUE(edit.isHidden());
    area.setShown(true);
    EXPECT_TRUE(area.isShown());
}

} // namespace
} // namespace iw
