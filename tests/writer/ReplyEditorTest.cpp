/*
 * Runs the editor's commands against a message area held in memory: quoting for a reply, starting
 * a new message, adding the tearline, importing and exporting text, and checking typed characters.
 * Most tests use one fixture, which sets up a program with a header from JOHN DOE. A test fills
 * the area, scripts the answers the user will give, runs the command, then compares text, header
 * and boxes shown. The answers have to be scripted before the command, since it asks while it
 * runs. Quoting overwrites the header, so tests that quote repeatedly put the author back in
 * between.
 */
#include "writer/ReplyEditor.h"

#include "platform/Files.h"
#include "reader/MessageView.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace iw {
namespace {

using test::Question;

// Gives a header field its stored width of 25 bytes: "JOHN DOE" gets 17 blanks. Longer text would
// be cut.
std::string Padded(std::string text)
{
    text.resize(25, ' ');
    return text;
}

/// The editor text split at CR LF.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    for (;;) {
        const size_t br = text.find("\r\n", pos);
        if (br == std::string::npos) {
            // What follows the last line break counts as a line even when empty: "A\r\n" gives "A"
            // and "", and an empty text gives one empty line. The line counts in the tests rest on
            // this.
            lines.push_back(text.substr(pos));
            return lines;
        }
        lines.push_back(text.substr(pos, br - pos));
        pos = br + 2;
    }
}

/// "L1" to "Ln", each followed by a line break: n + 1 editor lines, the last one empty.
std::string NumberedLines(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i) {
        text += "L" + std::to_string(i) + "\r\n";
    }
    return text;
}

// The fixed start of a tagline line, 14 bytes long. With the limit of 256 bytes, 242 remain for
// the tagline itself.
const std::string kTaglineBytes = std::string(" \xFE IW 1.09  \xFE ");

// The references below bind to parts of t, and members are initialised in the order they are
// declared, so t has to come first.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.settings.PacketInfo[PacketInfoTexts::user_name] = "FRED BLOGGS";
        // The author's initials make the quote prefix "JD> " expected throughout the tests.
        header().field(HeaderField::from) = Padded("JOHN DOE");
        header().field(HeaderField::to) = Padded("ALL");
        header().field(HeaderField::subject) = Padded("Weekend meeting");
        program.run.CurrentConference = 7;
    }

    CurrentHeader& header() { return program.header; }

    test::TestProgram t;
    Program& program = t.program;
    test::MemoryMessageArea& area = t.area;
    test::ScriptedPrompter& prompter = t.prompter;
};

// Reply

using QuoteReplyTest = EditorTest;

// Two line breaks are added to the text, and then each line but the last two gets the prefix.
// "A\r\nB\r\n" becomes the lines A, B and three empty ones: the first empty one turns into the
// bare prefix, the other two are left to write in.
TEST_F(QuoteReplyTest, WholeMessageOfTheExampleEndsWithTheBarePrefixAndTwoEmptyLines)
{
    area.setText("A\r\nB\r\n");
    QuoteReply(program);
    EXPECT_EQ(area.text(), "JD> A\r\nJD> B\r\nJD> \r\n\r\n");
    EXPECT_EQ(area.caret(), static_cast<int>(area.text().size()));
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(QuoteReplyTest, MarkedTextWithoutFinalLineBreakOfTheExample)
{
    area.setText("A\r\nB\r\nC\r\n");
    // The range covers four bytes, A, CR, LF and B. With no line break after B there is no empty
    // line to quote, so the bare prefix is missing here, and C is dropped because it was not
    // marked.
    area.setSelection(0, 4); // A, CR LF, B
    QuoteReply(program);
    EXPECT_EQ(area.text(), "JD> A\r\nJD> B\r\n\r\n");
}

TEST_F(QuoteReplyTest, SelectionEndingInsideALineQuotesThatPartAsALine)
{
    area.setText("First line\r\nSecond line\r\nThird\r\n");
    // "line" starts at 6 and "Second" ends at 18, so both ends of the range fall inside a line.
    // The parts are quoted as if they were whole lines.
    area.setSelection(6, 18); // "line", CR LF, "Second"
    QuoteReply(program);
    EXPECT_EQ(Lines(area.text()), (std::vector<std::string> { "JD> line", "JD> Second", "", "" }));
}

// Sixteen lines are one more than may be quoted without asking. After OK the last line is dropped,
// whatever it holds, and the text then ends with the break after L15, which yields the bare
// prefix.
TEST_F(QuoteReplyTest, SixteenLinesWithNothingMarkedAskAndOkQuotesAllButTheLastLine)
{
    area.setText(NumberedLines(15) + "L16"); // 16 lines, the last one not empty
    prompter.answer(Answer::ok);
    QuoteReply(program);

    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, kQuoteEntireMessage);
    EXPECT_EQ(prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(prompter.asked()[0].buttons, Buttons::ok_cancel);

    const std::vector<std::string> lines = Lines(area.text());
    ASSERT_EQ(lines.size(), 18u); // 15 quoted, the bare prefix, two to write in
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(lines[static_cast<size_t>(i)], "JD> L" + std::to_string(i + 1));
    }
    EXPECT_EQ(lines[15], "JD> ");
    EXPECT_EQ(lines[16], "");
    EXPECT_EQ(lines[17], "");
    EXPECT_EQ(area.text().find("L16"), std::string::npos);
}

// A message too long to be shown whole ends with the note as its last line: quoting the whole
// message quotes every line shown and leaves the note out.
TEST_F(QuoteReplyTest, QuotingACutMessageLeavesTheNoteOut)
{
    std::string body;
    // The loop runs to kShownLines inclusive and so makes one line more than is shown, which is
    // what brings up the note. 0xE3 ends a line in the stored body.
    for (size_t n = 0; n <= kShownLines; ++n) {
        body += "L" + std::to_string(n + 1) + "\xE3";
    }
    RenderBody(program, body);
    ASSERT_TRUE(area.text().ends_with(kMessageCutNote));
    prompter.answer(Answer::ok);
    QuoteReply(program);
    EXPECT_EQ(area.text(), QuoteText(NumberedLines(static_cast<int>(kShownLines)) + "\r\n\r\n", "JD> "));
}

// The highest count that is quoted without a question. 14 quoted lines, the bare prefix and two
// empty lines make the 17 expected, and L14 stands at index 13.
TEST_F(QuoteReplyTest, FifteenLinesWithNothingMarkedQuoteAllWithoutAsking)
{
    area.setText(NumberedLines(14)); // 15 lines, the last one empty
    QuoteReply(program);
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(area.text(), QuoteText(NumberedLines(14) + "\r\n\r\n", "JD> "));
    EXPECT_EQ(Lines(area.text()).size(), 17u);
    EXPECT_EQ(Lines(area.text())[13], "JD> L14");
}

TEST_F(QuoteReplyTest, CancelTellsHowToMarkTextAndChangesNothing)
{
    const std::string text = NumberedLines(20);
    area.setText(text);
    area.setShown(false);
    // One answer is enough for two boxes: the second merely has an OK button and its result
    // changes nothing.
    prompter.answer(Answer::cancel);
    const CurrentHeader before = header();
    QuoteReply(program);

    EXPECT_EQ(prompter.messages(), (std::vector<std::string> { std::string(kQuoteEntireMessage),
                                                               std::string(kSelectTextToQuote) }));
    EXPECT_EQ(prompter.asked()[1].buttons, Buttons::ok);
    EXPECT_EQ(prompter.asked()[1].caption, "Inkwagon");
    EXPECT_EQ(area.text(), text);
    // Cancelling must leave more than the text alone: header, view and visibility stay too, and no
    // redraw is made.
    EXPECT_EQ(header().fields, before.fields);
    EXPECT_FALSE(area.isShown());
    EXPECT_TRUE(program.run.ColorView);
    EXPECT_EQ(t.window.redraws, 0);
}

TEST_F(QuoteReplyTest, QuotedLinesAreCutTo256Bytes)
{
    struct Case {
        size_t length;
        size_t quoted;
    };
    // The prefix counts towards the limit. With its four bytes, 251 gives 255 and 252 exactly 256,
    // both uncut; 253 loses one byte and 300 loses 48.
    for (const Case c : { Case { 251, 255 }, Case { 252, 256 }, Case { 253, 256 }, Case { 300, 256 } }) {
        const std::string line(c.length, 'x');
        area.setText(line + "\r\n");
        QuoteReply(program);
        const std::vector<std::string> lines = Lines(area.text());
        ASSERT_EQ(lines.size(), 4u) << c.length;
        EXPECT_EQ(lines[0], ("JD> " + line).substr(0, c.quoted)) << c.length;
        // The reply has put the user in the From field. Without this line the next round would
        // quote with "FB> ".
        header().field(HeaderField::from) = Padded("JOHN DOE");
    }
}

TEST_F(QuoteReplyTest, PrefixComesFromTheAuthorsInitials)
{
    struct Case {
        std::string from;
        std::string prefix;
    };
    // The second letter is the byte after the first blank, taken as it is. In the padded "SYSOP"
    // that byte is another blank, which gives "S > "; without padding there is none, which gives
    // "S> ". Case is kept, and an empty name leaves just "> ".
    for (const Case& c :
         { Case { Padded("SYSOP"), "S > " }, Case { Padded("MARY ANN SMITH"), "MA> " },
           Case { Padded("john doe"), "jd> " }, Case { "SYSOP", "S> " }, Case { "", "> " } }) {
        header().field(HeaderField::from) = c.from;
        area.setText("Hi\r\n");
        QuoteReply(program);
        EXPECT_EQ(Lines(area.text())[0], c.prefix + "Hi") << c.from;
    }
}

TEST_F(QuoteReplyTest, ReplyGoesToTheAuthorFromTheUserInTheEditView)
{
    area.setText("Hello\r\n");
    area.setShown(false);
    header().field(HeaderField::number) = "4711   ";
    QuoteReply(program);

    // The number is kept with its blanks, exactly as the header field held it.
    EXPECT_EQ(program.run.RepliedNumber, "4711   "); // the reply will refer to it
    EXPECT_EQ(header().field(HeaderField::to), Padded("JOHN DOE"));
    // The user's name goes in without padding, while the To field takes over the author's field as
    // it was.
    EXPECT_EQ(header().field(HeaderField::from), "FRED BLOGGS");
    EXPECT_EQ(header().field(HeaderField::subject), Padded("Weekend meeting"));
    EXPECT_EQ(program.run.CurrentConference, 7);
    EXPECT_FALSE(program.run.ColorView);
    EXPECT_TRUE(area.isShown());
    EXPECT_EQ(area.focusTaken, 1);
    EXPECT_GE(t.window.redraws, 1);
}

// The quoted text needs 20 + 16 = 36 bytes. At 35 the reply is refused as a whole instead of being
// cut, and the header is not turned round either. That is why the second try, at 36, still finds
// JOHN DOE and quotes with "JD> ".
TEST_F(QuoteReplyTest, ReplyThatWouldNotFitIsRefusedWithoutChange)
{
    const std::string text = "12345678\r\n12345678\r\n"; // 20 bytes, quoting adds 2 x 4 + 4 + 4
    area.setCapacity(35);
    area.setText(text);
    QuoteReply(program);
    EXPECT_EQ(prompter.messages(), std::vector<std::string> { std::string(kQuoteTooLong) });
    EXPECT_EQ(area.text(), text);
    EXPECT_EQ(header().field(HeaderField::to), Padded("ALL"));

    area.setCapacity(36);
    prompter.clear();
    QuoteReply(program);
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(area.text(), "JD> 12345678\r\nJD> 12345678\r\nJD> \r\n\r\n");
}

TEST_F(QuoteReplyTest, WhereTheBoardTakesUtf8CharactersOutsideCp437AreQuotedWhole)
{
    const std::string shown = "5 \u20AC a day\r\n\U0001F600 na\u00EFve\r\n";
    // Decides whether the editor's text is handled as Unicode or as code page 437 when it is
    // quoted.
    program.board.HeadersDat = true;
    area.setUnicodeText(shown);
    QuoteReply(program);
    EXPECT_EQ(area.unicodeText(), "JD> 5 \u20AC a day\r\nJD> \U0001F600 na\u00EFve\r\nJD> \r\n\r\n");

    // A board that takes code page 437 only gets them as "?", as before.
    program.board.HeadersDat = false;
    // The first reply changed both the From field and the text, so both are set again for the
    // second.
    header().field(HeaderField::from) = Padded("JOHN DOE");
    area.setUnicodeText(shown);
    QuoteReply(program);
    // The character U+1F600 turns into two question marks, the euro sign into one. The i with
    // diaeresis exists in code page 437 and becomes byte 0x8B.
    EXPECT_EQ(area.text(), "JD> 5 ? a day\r\nJD> ?? na\x8Bve\r\nJD> \r\n\r\n");
}

TEST_F(QuoteReplyTest, AUtf8QuotedLineIsCutTo256CharactersNotBytes)
{
    program.board.HeadersDat = true;
    std::string euros;
    for (int i = 0; i < 300; ++i) {
        euros += "\u20AC";
    }
    area.setUnicodeText(euros + "\r\n");
    QuoteReply(program);
    const std::string quoted = area.unicodeText();
    // The prefix takes 4 of the 256 characters, so 252 euro signs remain. Each takes three bytes
    // in UTF-8, hence 252 * 3. A limit in bytes would have cut the line after 84 of them.
    EXPECT_EQ(quoted.substr(0, quoted.find("\r\n")), "JD> " + euros.substr(0, 252 * 3));
}

// Later words are ignored, so "MARY ANN SMITH" gives "MA". A blank at the very end has nothing
// after it, so "SYSOP " gives one letter, while the padded field gives "S" and a blank.
TEST(QuoteInitialsTest, FirstByteAndTheByteAfterTheFirstBlank)
{
    EXPECT_EQ(QuoteInitials("JOHN DOE"), "JD");
    EXPECT_EQ(QuoteInitials("MARY ANN SMITH"), "MA");
    EXPECT_EQ(QuoteInitials("SYSOP                    "), "S ");
    EXPECT_EQ(QuoteInitials("SYSOP"), "S");
    EXPECT_EQ(QuoteInitials("SYSOP "), "S");
    EXPECT_EQ(QuoteInitials(""), "");
}

using QuoteLinesTest = EditorTest;

// The last two lines are left free for the answer, so a text of one or two lines has nothing to
// quote.
TEST_F(QuoteLinesTest, FewerThanThreeLinesStayAsTheyAre)
{
    for (const std::string text : { "", "One", "One\r\nTwo" }) {
        area.setText(text);
        QuoteLines(program);
        EXPECT_EQ(area.text(), text);
    }
}

// Two prefixes bring the 14 bytes to 22, the capacity. The third line stays without its prefix,
// and no text is lost to make room.
TEST_F(QuoteLinesTest, LinesThatNoLongerFitStayUnquotedAndWhole)
{
    area.setCapacity(22);
    area.setText("AA\r\nBB\r\nCC\r\n\r\n"); // 14 bytes: room for two prefixes of four
    QuoteLines(program);
    EXPECT_EQ(area.text(), "JD> AA\r\nJD> BB\r\nCC\r\n\r\n");
}

// New message

using NewMessageTest = EditorTest;

// The editor is hidden at first so that the test can tell that No does not bring it up.
TEST_F(NewMessageTest, NoKeepsEverything)
{
    area.setText("Draft\r\n");
    area.setShown(false);
    prompter.answer(Answer::no);
    NewMessage(program);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, kClearEditBox);
    EXPECT_EQ(prompter.asked()[0].buttons, Buttons::yes_no);
    EXPECT_EQ(prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(area.text(), "Draft\r\n");
    EXPECT_EQ(header().field(HeaderField::to), Padded("ALL"));
    EXPECT_EQ(header().field(HeaderField::from), Padded("JOHN DOE"));
    EXPECT_TRUE(program.run.ColorView);
    EXPECT_FALSE(area.isShown());
}

TEST_F(NewMessageTest, YesEmptiesTheEditorForAMessageToAll)
{
    area.setText("Draft\r\n");
    area.setShown(false);
    // Stands for a reply begun earlier. If the number stayed, the new message would still refer to
    // 4711.
    program.run.RepliedNumber = "4711   ";
    prompter.answer(Answer::yes);
    NewMessage(program);
    EXPECT_EQ(area.text(), "");
    EXPECT_EQ(program.run.RepliedNumber, ""); // a new message answers nothing
    EXPECT_EQ(header().field(HeaderField::to), "ALL" + std::string(22, ' '));
    EXPECT_EQ(header().field(HeaderField::from), "FRED BLOGGS");
    // The subject is the one header field compared here that is left as it was.
    EXPECT_EQ(header().field(HeaderField::subject), Padded("Weekend meeting"));
    EXPECT_FALSE(program.run.ColorView);
    EXPECT_TRUE(area.isShown());
    EXPECT_EQ(area.focusTaken, 1);
    EXPECT_GE(t.window.redraws, 1);
}

// Tearline

using AppendTearlineTest = EditorTest;

TEST_F(AppendTearlineTest, AppendsTearlineAndTaglineLine)
{
    program.settings.Tagline = "Inkwagon: Bicycle not included";
    area.setText("Hello");
    ASSERT_TRUE(AppendTearline(program));
    // The added part begins with a line break of its own, so the tearline starts a new line even
    // when the text, as here, does not end with one.
    EXPECT_EQ(area.text(), "Hello\r\n---\r\n \xFE IW 1.09  \xFE Inkwagon: Bicycle not included\r\n");
    EXPECT_EQ(Lines(area.text()).back(), "");
    EXPECT_TRUE(prompter.asked().empty());
}

// The added line break comes whether or not the text already ends with one, and here it makes the
// empty line.
TEST_F(AppendTearlineTest, BodyEndingWithALineBreakGetsAnEmptyLineBeforeTheTearline)
{
    program.settings.Tagline = "T";
    area.setText("Hello\r\n");
    ASSERT_TRUE(AppendTearline(program));
    EXPECT_EQ(area.text(), "Hello\r\n\r\n---\r\n" + kTaglineBytes + "T\r\n");
}

TEST_F(AppendTearlineTest, TaglineLineIsCutTo256Bytes)
{
    // 255 bytes of tagline after 14 fixed ones would make 269, so the last 13 are lost.
    program.settings.Tagline = std::string(255, 't');
    area.setText("Hi");
    ASSERT_TRUE(AppendTearline(program));
    const std::vector<std::string> lines = Lines(area.text());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], kTaglineBytes + std::string(256 - kTaglineBytes.size(), 't'));
    EXPECT_EQ(TaglineLine("abc"), kTaglineBytes + "abc");
}

TEST_F(AppendTearlineTest, LandsAtTheEndWhateverIsMarked)
{
    program.settings.Tagline = "T";
    area.setText("One\r\nTwo");
    // An insertion at the selection would replace the marked bytes 1 to 5 and lose part of the
    // message.
    area.setSelection(1, 6);
    ASSERT_TRUE(AppendTearline(program));
    EXPECT_EQ(area.text(), "One\r\nTwo\r\n---\r\n" + kTaglineBytes + "T\r\n");
}

TEST_F(AppendTearlineTest, AtTheCapacityLimitItStillLandsAtTheEnd)
{
    program.settings.Tagline = "T";
    const std::string tail = "\r\n---\r\n" + kTaglineBytes + "T\r\n";
    const std::string body(100, 'b');
    // The capacity is exactly the 100 bytes of text and the 24 added. The caret is put at 10 to
    // show that the addition goes to the end and not to the caret.
    area.setCapacity(static_cast<int>(body.size() + tail.size()));
    area.setText(body);
    area.setCaret(10);
    ASSERT_TRUE(AppendTearline(program));
    EXPECT_EQ(area.text(), body + tail);
}

TEST_F(AppendTearlineTest, WhenItDoesNotFitTheUserIsToldAndTheTextStays)
{
    program.settings.Tagline = "T";
    const std::string tail = "\r\n---\r\n" + kTaglineBytes + "T\r\n";
    const std::string body(100, 'b');
    // The number of bytes over the limit is the number the user is asked to remove, with
    // "character" in the singular for 1. Nothing is added in part: the text stays at 100 bytes.
    struct Case {
        int over;
        std::string message;
    };
    for (const Case& c :
         { Case { 1, "The message is too long for its tearline and tagline. Shorten it by 1 character, then "
                     "send it again." },
           Case { 20,
                  "The message is too long for its tearline and tagline. Shorten it by 20 characters, then "
                  "send it again." } }) {
        prompter.clear();
        area.setCapacity(static_cast<int>(body.size() + tail.size()) - c.over);
        area.setText(body);
        EXPECT_FALSE(AppendTearline(program));
        EXPECT_EQ(area.text(), body);
        EXPECT_EQ(prompter.messages(), std::vector<std::string> { c.message });
    }
}

// Import

class ImportTextTest : public EditorTest {
protected:
    /// Writes `bytes` to the file `name` of the start-up directory and scripts the box to choose it.
    std::filesystem::path Offer(const std::string& name, std::string_view bytes)
    {
        // The choice is scripted together with the file, so this has to run before ImportText
        // opens its box.
        const std::filesystem::path path = t.file(name);
        test::WriteFile(path, bytes);
        prompter.chooseFile(path);
        return path;
    }
};

TEST_F(ImportTextTest, InsertsTheLinesAtTheCaretEachEndedByCrLf)
{
    program.run.ColorView = false;
    area.setText("Before\r\nAfter");
    // Position 8 is just after "Before\r\n". The file mixes CR LF, LF and CR, each of which ends a
    // line, and D, which has no line end, gets one too.
    area.setCaret(8);
    Offer("in.txt", "A\r\nB\nC\rD");
    ImportText(program);
    EXPECT_EQ(area.text(), "Before\r\nA\r\nB\r\nC\r\nD\r\nAfter");

    ASSERT_EQ(prompter.asked().size(), 1u);
    const Question& box = prompter.asked()[0];
    EXPECT_EQ(box.kind, Question::open_file);
    // The box opens in the start-up directory with the mask kept in the settings.
    EXPECT_EQ(box.dir, t.dir.path());
    EXPECT_EQ(box.mask, "*.txt");
}

TEST_F(ImportTextTest, ReplacesTheMarkedText)
{
    area.setText("Keep this, drop that");
    // "Keep this, " takes 11 bytes, so the range holds exactly "drop that".
    area.setSelection(11, 20);
    Offer("in.txt", "new\r\n");
    ImportText(program);
    EXPECT_EQ(area.text(), "Keep this, new\r\n");
}

// Import keeps 255 bytes of a line, one less than quoting does. 300 bytes are cut, 255 go in
// whole, and what is cut off is not carried to a new line.
TEST_F(ImportTextTest, LongLinesAreCutTo255Bytes)
{
    Offer("long.txt", std::string(300, 'x') + "\r\n" + std::string(255, 'y') + "\r\n");
    ImportText(program);
    EXPECT_EQ(area.text(), std::string(255, 'x') + "\r\n" + std::string(255, 'y') + "\r\n");
}

// A file without any bytes counts as one empty line, and that line gets its line break.
TEST_F(ImportTextTest, EmptyFileInsertsOneLineBreak)
{
    area.setText("Text");
    area.setCaret(4);
    Offer("empty.txt", "");
    ImportText(program);
    EXPECT_EQ(area.text(), "Text\r\n");
}

TEST_F(ImportTextTest, BytesAreTakenAsTheyAre)
{
    // Box-drawing bytes, an accented letter of code page 437, an escape sequence and a control
    // byte have to pass without conversion.
    const std::string line = "\xC9\xCD\xBB caf\x82 \x1B[1m\x01";
    Offer("dos.txt", line + "\r\n");
    ImportText(program);
    EXPECT_EQ(area.text(), line + "\r\n");
}

// A board splits a line at the QWK line end 0xE3 and takes a zero byte as the end of the
// message, so a file holding either is refused as typed text is: the box names the line and the
// reason, and the editor keeps its text.
TEST_F(ImportTextTest, ALineEndByteOrAZeroByteRefusesTheFileNamingTheLine)
{
    struct Case {
        std::string bytes;
        std::string line;   ///< "Line N"
        std::string reason; ///< a part of the reason
    };
    // Strings that hold a zero byte are built with an explicit length, since a plain literal would
    // end at the zero. 36 counts the bytes of the second one in full.
    const Case cases[] = {
        { "first\r\nsecond \xE3 split\r\nthird\r\n", "Line 2 ", "0xE3" },
        { std::string("ok\r\nok\r\nzero \0 here\r\ntearline lost\r\n", 36), "Line 3 ", "zero byte" },
        { std::string("\xE3\0", 2), "Line 1 ", "0xE3" }, // the first bad byte decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        prompter.clear();
        area.setText("Mine");
        area.setCaret(4);
        const std::filesystem::path path = Offer("bad.txt", c.bytes);
        ImportText(program);
        EXPECT_EQ(area.text(), "Mine");
        ASSERT_EQ(prompter.messages().size(), 1u);
        const std::string told = prompter.messages()[0];
        // rfind with position 0 finds the text solely at the very start, so this tests how the
        // message begins.
        EXPECT_EQ(told.rfind(c.line + "of " + path.string() + " holds ", 0), 0u) << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        EXPECT_NE(told.find("Nothing was imported."), std::string::npos) << told;
    }
    // Past the 255 bytes a line keeps, nothing goes in, so nothing there is refused.
    prompter.clear();
    area.setText("");
    // The 0xE3 is byte 256 of its line and is cut off before it could matter.
    Offer("long.txt", std::string(255, 'x') + "\xE3\r\n");
    ImportText(program);
    EXPECT_EQ(area.text(), std::string(255, 'x') + "\r\n");
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(ImportTextTest, WhereTheBoardTakesUtf8AUtf8FileIsReadAsUtf8)
{
    program.board.HeadersDat = true;
    std::string euros;
    for (int i = 0; i < 300; ++i) {
        euros += "\u20AC";
    }
    // 0xE3 leads the three bytes of U+3042; a code page 437 file would be refused for it.
    test::WriteFile(t.file("utf8.txt"), "5 \u20AC \u3042\n" + euros + "\n");
    prompter.chooseFile(t.file("utf8.txt"));
    ImportText(program);
    // The limit counts characters here: 255 euro signs of three bytes each, 765 bytes in all.
    EXPECT_EQ(area.unicodeText(), "5 \u20AC \u3042\r\n" + euros.substr(0, 255 * 3) + "\r\n");
    EXPECT_TRUE(prompter.messages().empty());

    // A file that is no UTF-8 is taken byte for byte, as everywhere.
    area.setText("");
    // 0x82 on its own is not valid UTF-8, so the file is read as code page 437 although the board
    // takes UTF-8.
    test::WriteFile(t.file("cp437.txt"), "caf\x82\n");
    prompter.chooseFile(t.file("cp437.txt"));
    ImportText(program);
    EXPECT_EQ(area.text(), "caf\x82\r\n");
}

TEST_F(ImportTextTest, CancelDoesNothing)
{
    area.setText("Text");
    area.setShown(true);
    program.run.ColorView = false;
    // No file was scripted, which the prompter answers as a cancelled box.
    ImportText(program);
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(area.text(), "Text");
    EXPECT_EQ(program.settings.TextFileMask, "*.txt");
    EXPECT_TRUE(area.isShown());
}

TEST_F(ImportTextTest, ChosenFileSetsTheMaskWhenItFits)
{
    struct Case {
        std::string name;
        std::string mask;
    };
    // The new mask is "*" and the file name from its first dot, kept when it has at most five
    // characters. "*.TXT" fits; "*.text" and "*.tar.gz" are too long, and README has no dot, so
    // these leave the old mask.
    for (const Case& c :
         { Case { "REPLY.TXT", "*.TXT" }, Case { "notes.md", "*.md" }, Case { "a.doc", "*.doc" },
           Case { "a.text", "*.txt" }, Case { "archive.tar.gz", "*.txt" }, Case { "README", "*.txt" } }) {
        // Set back for each case, since an import that fits changes it for the next one.
        program.settings.TextFileMask = "*.txt";
        Offer(c.name, "x");
        ImportText(program);
        EXPECT_EQ(program.settings.TextFileMask, c.mask) << c.name;
    }
}

TEST(MaskAfterImportTest, TakesTheFileNameFromItsFirstDot)
{
    EXPECT_EQ(MaskAfterImport("REPLY.TXT", "*.txt"), "*.TXT");
    // "*.b.c" has five characters and fits, while "*.b.cd" below has six and does not.
    EXPECT_EQ(MaskAfterImport("a.b.c", "*.txt"), "*.b.c");
    EXPECT_EQ(MaskAfterImport("file.", "*.txt"), "*.");
    EXPECT_EQ(MaskAfterImport("a.b.cd", "*.doc"), "*.doc");
    EXPECT_EQ(MaskAfterImport("noext", "*.doc"), "*.doc");
}

TEST_F(ImportTextTest, DotsInTheDirectoryDoNotMakeTheMask)
{
    // The dot belongs to the directory. Searching the whole path for the first dot would find it
    // there.
    Offer("my.dir/notes", "x");
    ImportText(program);
    EXPECT_EQ(program.settings.TextFileMask, "*.txt");
    Offer("my.dir/notes.asc", "x");
    ImportText(program);
    EXPECT_EQ(program.settings.TextFileMask, "*.asc");
}

TEST_F(ImportTextTest, RestoresTheViewItWasIn)
{
    Offer("in.txt", "x");
    program.run.ColorView = true;
    area.setShown(false);
    ImportText(program);
    EXPECT_FALSE(area.isShown());
    EXPECT_GE(t.window.redraws, 1);

    Offer("in.txt", "x");
    // The area is still hidden from the first import. That it is shown afterwards proves that
    // ColorView decides, not the state the area was in.
    program.run.ColorView = false;
    ImportText(program);
    EXPECT_TRUE(area.isShown());
}

// Export ends each line with a line break, the empty last one included. "A\r\nB\r\n" has three
// lines and so gains a break, while "A\r\nB" merely gets the one it lacked.
TEST_F(ImportTextTest, ExportThenImportAddsOneEmptyLineToTextEndingWithALineBreak)
{
    const std::filesystem::path path = t.file("round.txt");
    area.setText("A\r\nB\r\n");
    prompter.chooseFile(path);
    ExportText(program);
    // Emptied so that the imported text stands alone and can be compared whole.
    area.setText("");
    prompter.chooseFile(path);
    ImportText(program);
    EXPECT_EQ(area.text(), "A\r\nB\r\n\r\n");

    area.setText("A\r\nB");
    prompter.chooseFile(path);
    ExportText(program);
    area.setText("");
    prompter.chooseFile(path);
    ImportText(program);
    EXPECT_EQ(area.text(), "A\r\nB\r\n");
}

TEST_F(ImportTextTest, LinesBeyondTheCapacityAreLeftOutAndTheUserIsTold)
{
    area.setCapacity(20);
    area.setText("12345"); // room for 15 bytes: three lines of 3 + CR LF
    area.setCaret(5);
    // Each line needs five bytes, so aaa, bbb and ccc fill the room of 15, and ddd and eee are the
    // two left out.
    const std::filesystem::path path = Offer("big.txt", "aaa\r\nbbb\r\nccc\r\nddd\r\neee\r\n");
    ImportText(program);
    EXPECT_EQ(area.text(), "12345aaa\r\nbbb\r\nccc\r\n");
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string> { "The editor cannot hold all of " + path.string() +
                                         ": the last 2 of its 5 lines were left out." });

    prompter.clear();
    // After aaa and its line break three bytes are free. The next line needs five and is left out
    // whole instead of being cut to fit.
    area.setCapacity(8);
    area.setText("");
    Offer("big.txt", "aaa\r\nbbb\r\n");
    ImportText(program);
    EXPECT_EQ(area.text(), "aaa\r\n");
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string> { "The editor cannot hold all of " + path.string() +
                                         ": its last line was left out." });
}

TEST_F(ImportTextTest, AFileThatIsNoOrdinaryFileIsRefusedAndNothingChanges)
{
    area.setText("My reply");
    const std::filesystem::path fifo = t.file("pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); // reading it would wait for ever
    const std::filesystem::path zero = t.file("zero.txt");
    std::filesystem::create_symlink("/dev/zero", zero); // reading it would never end
    // The second path is a symbolic link, so the kind of file has to be judged by what the link
    // leads to, and before any reading starts.
    for (const std::filesystem::path& path : { fifo, zero }) {
        prompter.clear();
        prompter.chooseFile(path);
        ImportText(program);
        EXPECT_EQ(prompter.messages(),
                  std::vector<std::string> { path.filename().string() +
                                             " was not read: it is not an ordinary file (a "
                                             "device or a pipe). Nothing was imported." });
    }
    EXPECT_EQ(area.text(), "My reply");
    EXPECT_EQ(program.settings.TextFileMask, "*.txt");
}

TEST_F(ImportTextTest, UnreadableFileIsReportedAndNothingChanges)
{
    area.setText("My reply");
    const std::filesystem::path missing = t.file("gone.txt");
    prompter.chooseFile(missing);
    ImportText(program);
    EXPECT_EQ(area.text(), "My reply");
    // The mask follows a file that was read, not merely one that was chosen.
    EXPECT_EQ(program.settings.TextFileMask, "*.txt");
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string> { missing.string() + " could not be read (No such file or directory). "
                                                            "Nothing was imported." });
}

TEST_F(ImportTextTest, RelativeChoiceIsTakenFromTheStartupDirectory)
{
    test::WriteFile(t.file("rel.txt"), "rel");
    // The bare name is looked up where the test wrote the file, whatever the working directory of
    // the process is.
    prompter.chooseFile("rel.txt");
    ImportText(program);
    EXPECT_EQ(area.text(), "rel\r\n");
}

// Export

using ExportTextTest = EditorTest;

// Export has no limit on the length of a line, unlike import, so 400 bytes are written whole. The
// old file is longer than the new contents, so leftovers of it would show.
TEST_F(ExportTextTest, WritesEveryLineWithCrLfLongLinesWhole)
{
    const std::string longLine(400, 'x');
    area.setText("A\r\n" + longLine + "\r\nC");
    const std::filesystem::path path = t.file("out.txt");
    test::WriteFile(path, "old contents that are longer than the new ones, to be replaced as a whole");
    prompter.chooseFile(path);
    ExportText(program);

    EXPECT_EQ(ReadWholeFile(path), "A\r\n" + longLine + "\r\nC\r\n");
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].kind, Question::save_file);
    EXPECT_EQ(prompter.asked()[0].dir, t.dir.path());
    EXPECT_EQ(prompter.asked()[0].mask, "*.txt");
    EXPECT_EQ(program.settings.TextFileMask, "*.txt");
    EXPECT_EQ(area.text(), "A\r\n" + longLine + "\r\nC");
}

TEST_F(ExportTextTest, WhereTheBoardTakesUtf8CharactersOutsideCp437AreWrittenAsUtf8AndReadBack)
{
    program.board.HeadersDat = true;
    const std::string text = "5 \u20AC\r\ncaf\u00E9 \u2554\u2550";
    area.setUnicodeText(text);
    const std::filesystem::path path = t.file("out.txt");
    prompter.chooseFile(path);
    ExportText(program);
    // One character outside code page 437 makes the whole file UTF-8, including the accented
    // letter and the box characters that the code page does have.
    EXPECT_EQ(ReadWholeFile(path), text + "\r\n");

    // Import Ascii reads it back whole, as the user editor's round trip does.
    area.setText("");
    ASSERT_TRUE(ImportTextFile(program, path));
    EXPECT_EQ(area.unicodeText(), text + "\r\n");

    area.setText("caf\x82\r\n"); // code page 437 only: its bytes, as always
    prompter.chooseFile(path);
    ExportText(program);
    // The second line break comes from the empty last line after "caf\x82\r\n".
    EXPECT_EQ(ReadWholeFile(path), "caf\x82\r\n\r\n");
}

TEST_F(ExportTextTest, EmptyEditorWritesOneLineBreak)
{
    const std::filesystem::path path = t.file("out.txt");
    prompter.chooseFile(path);
    ExportText(program);
    EXPECT_EQ(ReadWholeFile(path), "\r\n");
}

TEST_F(ExportTextTest, CancelWritesNothing)
{
    area.setText("A");
    ExportText(program);
    EXPECT_EQ(prompter.asked().size(), 1u);
    // Nothing else is put into the directory by this test, so an empty one proves that no file was
    // created.
    EXPECT_TRUE(std::filesystem::is_empty(t.dir.path()));
}

TEST_F(ExportTextTest, UnwritableFileIsReportedAndTheTextStays)
{
    area.setText("My reply");
    // The directory is never made, so opening the file for writing fails.
    const std::filesystem::path path = t.file("no-such-dir") / "out.txt";
    prompter.chooseFile(path);
    ExportText(program);
    EXPECT_EQ(area.text(), "My reply");
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0],
              path.string() + " could not be written (No such file or directory). Nothing was exported.");
}

// Typed text

TEST(CheckTypedTextTest, AcceptsWhatCodePage437Holds)
{
    // Besides letters, these cover the glyphs that code page 437 has for control codes, the line
    // and paragraph separators U+2028 and U+2029, tab and escape.
    for (const std::string_view text :
         { "Hello, world!", "caf\u00E9", "\u2554\u2550\u2557\u2502\u255A\u255D", "\u263A\u2302\u00BD\u2591",
           "one\r\ntwo\nthree\rfour\u2028five\u2029", "\tESC \x1B[1m", "" }) {
        EXPECT_EQ(CheckTypedText(text), std::nullopt) << text;
    }
}

TEST(CheckTypedTextTest, RefusesCharactersThatCannotBeSent)
{
    struct Case {
        std::string_view text;
        std::string message;
    };
    // The Greek pi is in code page 437, but at 0xE3, the QWK line end, so it has a reason of its
    // own. Broken UTF-8, such as a lone 0xFF or a euro sign cut after two bytes, has no character
    // to name and gets the general message.
    for (const Case& c :
         { Case { "price 5\u20AC", "The character \u20AC (U+20AC) is not in the PC character set that boards "
                                   "use, so it cannot be "
                                   "sent." },
           Case { "\U0001F600",
                  "The character \U0001F600 (U+1F600) is not in the PC character set that boards use, so it "
                  "cannot be sent." },
           Case { "2\u03C0r",
                  "The character \u03C0 cannot be used in a message: QWK packets use it to end lines." },
           Case {
               std::string_view("a\0b", 3),
               "The zero character (U+0000) cannot be used in a message: readers take it as the end of the "
               "text." },
           Case {
               "bad \xFF byte",
               "The text holds a character that is not in the PC character set that boards use, so it cannot "
               "be sent." },
           Case {
               "cut \xE2\x82",
               "The text holds a character that is not in the PC character set that boards use, so it cannot "
               "be sent." } }) {
        EXPECT_EQ(CheckTypedText(c.text), c.message) << c.text;
    }
}

// With true as the second argument pi passes as well, because its UTF-8 form does not hold the
// byte 0xE3. Zero and broken UTF-8 are still refused.
TEST(CheckTypedTextTest, WhereTheMessageMayGoAsUtf8EveryCharacterButZeroIsTaken)
{
    for (const std::string_view text :
         { "price 5\u20AC", "\U0001F600", "2\u03C0r", "caf\u00E9 \u2554", "" }) {
        EXPECT_EQ(CheckTypedText(text, true), std::nullopt) << text;
    }
    EXPECT_EQ(
        CheckTypedText(std::string_view("a\0b", 3), true),
        "The zero character (U+0000) cannot be used in a message: readers take it as the end of the text.");
    EXPECT_TRUE(CheckTypedText("bad \xFF byte", true));
    // The glyphs the editor keeps for a lone CR or LF byte of a message shown.
    for (const std::string_view glyph : { "\u266A", "\u25D9" }) {
        // In code page 437 these two glyphs belong to the bytes 0x0D and 0x0A, so typed ones could
        // not be told from real line-break bytes.
        EXPECT_EQ(CheckTypedText(glyph, true), "The character " + std::string(glyph) +
                                                   " cannot be typed here: the editor shows a line-break "
                                                   "byte of a message with it.");
    }
}

TEST(CheckTypedTextTest, NamesTheFirstCharacterRefused)
{
    // The first letter is allowed, and both others would be refused; the message speaks of the
    // euro sign because it comes first.
    const std::optional<std::string> refusal = CheckTypedText("\u00E9\u20AC\u03C0");
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("\u20AC"), std::string::npos);
}

} // namespace
} // namespace iw
