/*
 * Checks how the current tagline is read, picked and edited, against a real iw.tag in the test
 * program's folder. SplitTaglineLines turns the file's bytes into lines, and PickTagline takes one
 * of them into settings.Tagline by the choice set there. TaglinesSetup, the dialog's rules, works
 * on a sorted copy of the lines: adding, erasing and importing rewrite the file at once, while the
 * field and the choices reach the settings with ok(). Opening it reads both the file and the
 * settings, so a test must prepare these first.
 */
#include "writer/Taglines.h"

#include "platform/Files.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

namespace iw {
namespace {

using Lines = std::vector<std::string>;

/// The default tagline file, byte for byte.
constexpr std::string_view kDefaultFileImage = "Got the rest? Try the best: Inkwagon for Windows!\r\n"
                                               "Inkwagon IS the e-mail reader of choice!\r\n"
                                               "Inkwagon puts it right on the doormat!\r\n"
                                               "Inkwagon: The e-mail adventure has just begun!\r\n"
                                               "Inkwagon: This changes everything.\r\n"
                                               "Inkwagon: (DataBase) (Multimedia) (Spellcheck) (Wow)\r\n"
                                               "Inkwagon: The new kid in town.\r\n"
                                               "Inkwagon: Bicycle not included.\r\n"
                                               "Inkwagon: Even Beavis and Butthead can use it.\r\n"
                                               "Inkwagon: He rides a bike. He's lean and mean\r\n"
                                               "Inkwagon: Shows ANSI, RIP & PCBoard graphics!\r\n"
                                               "Inkwagon: Luxuriantly hand-crafted from Windows.\r\n"
                                               "Inkwagon: So is this neat or what?!\r\n"
                                               "Inkwagon: Take a test drive. Fell it handle the mail.\r\n"
                                               "Inkwagon: There's no one way to do it. Keep it loose.\r\n"
                                               "Inkwagon: This kid's got the right stuff!\r\n"
                                               "Inkwagon: Zero setup! Just unzip and run!\r\n";

// Shares one test program among the helpers. The reference to its settings is declared after the
// program because members are initialised in the order of their declaration, and it must bind to a
// program that exists.
struct TaglineFixture : ::testing::Test {
    test::TestProgram t;
    SettingsRecord& settings = t.program.settings;

    std::filesystem::path tagFile() const { return t.file("iw.tag"); }
    // Writes the bytes as given, without adding a line end, so that tests can leave the last line
    // open or the file empty.
    void writeTags(std::string_view bytes) { test::WriteFile(tagFile(), bytes); }
    std::string tagBytes() const { return ReadWholeFile(tagFile()); }
    void choose(TaglineChoice choice) { SetTaglineChoice(settings, choice); }
    /// Makes the sounds the dialog plays findable, so that the device is asked for them.
    void provideSounds()
    {
        // The content is not a playable sound; the tests look at the names handed to the sound
        // device, not at what it would play.
        test::WriteFile(t.file("bigcukoo.wav"), "RIFF");
        test::WriteFile(t.file("whizz.wav"), "RIFF");
    }
};

// --- Reading the file ----------------------------------------------------------------------

TEST(SplitTaglineLines, TakesEveryLineEndAndSkipsTheRestOfALongLine)
{
    const std::string longLine(300, 'x');
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // CR LF is one line end, but LF CR is two, so "a\n\rb" has an empty line in the middle. A line
    // end at the very end starts no further line. After 255 bytes the rest of a line is dropped
    // and does not come back as a line of its own. The length 11 in the last case keeps the zero
    // byte inside the string: 9 bytes of text and the line end.
    const Case cases[] = {
        { "", {} },
        { "\r\n", { "" } },
        { "one", { "one" } },
        { "one\r\ntwo\r\n", { "one", "two" } },
        { "one\r\ntwo", { "one", "two" } },
        { "one\ntwo\rthree\r\n", { "one", "two", "three" } },
        { "a\r\n\r\nb\n\n", { "a", "", "b", "" } },
        { "a\n\rb", { "a", "", "b" } },
        { longLine + "\r\nnext\r\n", { std::string(255, 'x'), "next" } },
        { std::string(255, 'y') + "\r\n", { std::string(255, 'y') } },
        { std::string("\xFE\x00\x1B bytes\r\n", 11), { std::string("\xFE\x00\x1B bytes", 9) } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitTaglineLines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST_F(TaglineFixture, FindsTheTaglineFileWithoutRegardToCase)
{
    // The name is in capitals here, so a lookup by the exact name iw.tag would miss it on a file
    // system that tells case apart and would offer to create the defaults.
    test::WriteFile(t.file("IW.TAG"), "upper\r\n");
    EXPECT_EQ(TaglineFilePath(t.program), t.file("IW.TAG"));
    choose(TaglineChoice::at_random);
    PickTagline(t.program);
    EXPECT_EQ(settings.Tagline, "upper");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST(TaglineChoice, TheFirstFlagOnWinsAndNoneMeansRandom)
{
    SettingsRecord s;
    EXPECT_EQ(TaglineChoiceOf(s), TaglineChoice::at_random); // the default
    // With no flag on, the choice still has to be a valid one. From here the flags are switched on
    // from the weakest to the strongest without clearing the earlier ones, so each step shows
    // which flag wins over those below it.
    s.TaglineAtRandom = false;
    EXPECT_EQ(TaglineChoiceOf(s), TaglineChoice::at_random);
    s.TaglineBestMatch = true;
    EXPECT_EQ(TaglineChoiceOf(s), TaglineChoice::best_match);
    s.TaglineInSequence = true;
    EXPECT_EQ(TaglineChoiceOf(s), TaglineChoice::in_sequence);
    s.TaglineKeep = true;
    EXPECT_EQ(TaglineChoiceOf(s), TaglineChoice::keep);

    // Setting a choice clears the other three flags; had TaglineKeep stayed on, it would still win
    // over the new choice.
    SetTaglineChoice(s, TaglineChoice::in_sequence);
    EXPECT_FALSE(s.TaglineKeep);
    EXPECT_TRUE(s.TaglineInSequence);
    EXPECT_FALSE(s.TaglineAtRandom);
    EXPECT_FALSE(s.TaglineBestMatch);
}

// --- PickTagline ---------------------------------------------------------------------------

TEST_F(TaglineFixture, DontChangeAndBestMatchKeepTheTaglineAndTouchNoFile)
{
    for (TaglineChoice choice : { TaglineChoice::keep, TaglineChoice::best_match }) {
        choose(choice);
        // Best match is an accepted choice, but for picking it acts like keep: the tagline stays.
        settings.Tagline = "Mine";
        for (int i = 0; i < 20; ++i) {
            PickTagline(t.program);
        }
        EXPECT_EQ(settings.Tagline, "Mine");
        EXPECT_FALSE(EntryExists(tagFile())) << "no default file is made";
    }
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(TaglineFixture, AnEmptyFileGivesAnEmptyTagline)
{
    // An empty file is not a missing one: no message comes, no defaults are written, and the old
    // tagline gives way to an empty one.
    writeTags("");
    for (TaglineChoice choice : { TaglineChoice::at_random, TaglineChoice::in_sequence }) {
        choose(choice);
        settings.Tagline = "before";
        PickTagline(t.program);
        EXPECT_EQ(settings.Tagline, "");
    }
    EXPECT_EQ(tagBytes(), "");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(TaglineFixture, AMissingFileIsMadeWithTheDefaultsAfterTheMessage)
{
    choose(TaglineChoice::at_random);
    PickTagline(t.program);

    // Ends the test if there is no question, because the next line takes the first element by
    // reference.
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    const test::Question& q = t.prompter.asked()[0];
    EXPECT_EQ(q.kind, test::Question::message);
    EXPECT_EQ(q.text, "Tagline file 'iw.tag' not found.\r\nCreating default tagline file!");
    EXPECT_EQ(q.caption, "Inkwagon");
    EXPECT_EQ(q.buttons, Buttons::ok);
    EXPECT_EQ(tagBytes(), kDefaultFileImage);
    const Lines defaults = SplitTaglineLines(kDefaultFileImage);
    // The pick is random and unseeded here, so the test can ask only that the tagline is one of
    // the lines just written.
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), settings.Tagline), defaults.end());

    // Once made, the file is read as it is.
    PickTagline(t.program);
    // The count covers both picks, so a second message would make it 2.
    EXPECT_EQ(t.prompter.asked().size(), 1u);
}

TEST_F(TaglineFixture, CreateDefaultTaglinesReplacesWhatIsThere)
{
    // The file exists, so this shows that the call itself does not look first: it gives the same
    // message and overwrites the old line.
    writeTags("old\r\n");
    CreateDefaultTaglines(t.program);
    EXPECT_EQ(tagBytes(), kDefaultFileImage);
    EXPECT_EQ(t.prompter.messages(), Lines { std::string(kTaglinesMissing) });
}

TEST_F(TaglineFixture, ARandomPickReachesEveryLineTheLastIncludedAndNoOther)
{
    writeTags("one\r\ntwo\r\n\r\nlast\r\n");
    choose(TaglineChoice::at_random);
    // The fixed seed makes the run repeatable. With 4 lines and 400 picks each is expected about
    // 100 times, so a line that is missing from the set points to a wrong range and not to bad
    // luck. The blank line is a tagline like the others.
    t.program.random.seed(1994);
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        PickTagline(t.program);
        seen.insert(settings.Tagline);
    }
    EXPECT_EQ(seen, (std::set<std::string> { "one", "two", "", "last" }));
}

TEST_F(TaglineFixture, ARandomPickFromOneLineOf300BytesGivesIts255)
{
    // The 45 bytes beyond the limit must not count as a second line, or some picks would give a
    // shorter tagline.
    writeTags(std::string(300, 'q') + "\r\n");
    choose(TaglineChoice::at_random);
    PickTagline(t.program);
    EXPECT_EQ(settings.Tagline, std::string(255, 'q'));
}

TEST_F(TaglineFixture, PickInSequenceTakesTheNextLineAndWraps)
{
    writeTags("alpha\r\nbeta\r\ngamma\r\n");
    choose(TaglineChoice::in_sequence);
    struct Case {
        std::string current;
        std::string next;
    };
    // The current tagline is looked up as a beginning in any case, so "BET" finds beta and the
    // pick is the line after it, gamma. An empty tagline must not count as the beginning of every
    // line: it would then find alpha and give beta.
    const Case cases[] = {
        { "alpha", "beta" },    { "gamma", "alpha" }, // wraps
        { "unknown", "alpha" },                       // not in the file: the first
        { "BET", "gamma" },                           // found as the dialog finds it
        { "", "alpha" },
    };
    for (const Case& c : cases) {
        settings.Tagline = c.current;
        PickTagline(t.program);
        EXPECT_EQ(settings.Tagline, c.next) << c.current;
    }
    // Each pick starts from the tagline the one before it left in the settings, so no other
    // position is kept between calls. Three lines and four picks go once round and one further.
    settings.Tagline = "alpha";
    std::vector<std::string> walk;
    for (int i = 0; i < 4; ++i) {
        PickTagline(t.program);
        walk.push_back(settings.Tagline);
    }
    EXPECT_EQ(walk, (Lines { "beta", "gamma", "alpha", "beta" }));
}

TEST_F(TaglineFixture, TheMenuCommandPlaysWhizzThenOpensTheDialog)
{
    // The sound files must exist before the command runs, because the device is asked only for
    // sounds that can be found.
    provideSounds();
    OpenTaglinesDialog(t.program);
    EXPECT_EQ(t.sound.names(), Lines { "whizz.wav" });
    EXPECT_EQ(t.dialogs.opened, Lines { "taglines" });
}

// --- The dialog's rules ----------------------------------------------------------------------

TEST_F(TaglineFixture, OpeningSortsTheLinesWithoutRegardToCaseAndFindsTheTagline)
{
    writeTags("zebra\r\nApple\r\n\r\nbanana\r\napple pie\r\n");
    settings.Tagline = "BAN";
    TaglinesSetup setup(t.program);
    // The blank line is kept and sorts first, and "Apple" comes before "apple pie" because it is
    // the shorter of two texts that begin alike. Positions count from 0, so "BAN" finds banana at
    // 3.
    EXPECT_EQ(setup.entries(), (Lines { "", "Apple", "apple pie", "banana", "zebra" }));
    EXPECT_EQ(setup.count(), 5);
    EXPECT_EQ(setup.position(), 3);
    EXPECT_EQ(setup.entryText(), "banana");
    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(tagBytes(), "zebra\r\nApple\r\n\r\nbanana\r\napple pie\r\n") << "opening writes nothing";
}

TEST_F(TaglineFixture, OpeningWithNoEntryForTheTaglineLeavesTheFieldEmpty)
{
    writeTags("one\r\ntwo\r\n");
    settings.Tagline = "three";
    TaglinesSetup setup(t.program);
    // A position of -1 stands for no entry selected, and the field is then empty instead of
    // showing the tagline that was not found.
    EXPECT_EQ(setup.position(), -1);
    EXPECT_EQ(setup.entryText(), "");
}

TEST_F(TaglineFixture, OpeningTakesTheChoiceAndTheInvertedGrabbingOptions)
{
    writeTags("x\r\n");
    choose(TaglineChoice::keep);
    // The settings say what to stop and the dialog says what to do, so the two are opposites:
    // StopStealing on means autoGrab off, and StopAsking off means askWhenGrabbing on.
    settings.StopStealing = true;
    settings.StopAsking = false;
    settings.TaglinePerConference = true;
    TaglinesSetup setup(t.program);
    EXPECT_EQ(setup.choice(), TaglineChoice::keep);
    EXPECT_FALSE(setup.autoGrab());
    EXPECT_TRUE(setup.askWhenGrabbing());
    EXPECT_TRUE(setup.perConference());
}

TEST_F(TaglineFixture, OpeningWithoutTheFileMakesTheDefaultsFirst)
{
    // The full stop at the end is left out on purpose: the entry is found by its beginning, and
    // the field then shows the whole entry. This works because the default file is made before the
    // tagline is looked up.
    settings.Tagline = "Inkwagon: Bicycle not included";
    TaglinesSetup setup(t.program);
    EXPECT_EQ(t.prompter.messages(), Lines { std::string(kTaglinesMissing) });
    EXPECT_EQ(tagBytes(), kDefaultFileImage);
    EXPECT_EQ(setup.count(), 17);
    EXPECT_EQ(setup.entryText(), "Inkwagon: Bicycle not included.");
    EXPECT_EQ(setup.entries().front(), "Got the rest? Try the best: Inkwagon for Windows!");
}

TEST_F(TaglineFixture, NextAndLastMoveAndPlayTheSoundAtTheEnds)
{
    provideSounds();
    writeTags("a\r\nb\r\nc\r\n");
    settings.Tagline = "c";
    TaglinesSetup setup(t.program);
    // The moves below count from the last entry, so the test stops if opening has not found "c".
    ASSERT_EQ(setup.position(), 2);

    setup.next(); // at the last entry
    EXPECT_EQ(t.sound.names(), Lines { "bigcukoo.wav" });
    EXPECT_EQ(setup.position(), 2);
    EXPECT_EQ(setup.entryText(), "c");

    setup.last();
    setup.last();
    EXPECT_EQ(setup.position(), 0);
    EXPECT_EQ(setup.entryText(), "a");
    // Moving between entries is silent. The count is still the one from the attempt to go past the
    // end.
    EXPECT_EQ(t.sound.names().size(), 1u);

    setup.last(); // at the first entry
    EXPECT_EQ(t.sound.names(), (Lines { "bigcukoo.wav", "bigcukoo.wav" }));
    EXPECT_EQ(setup.position(), 0);
    EXPECT_EQ(setup.entryText(), "a");

    setup.next();
    EXPECT_EQ(setup.entryText(), "b");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(TaglineFixture, WithNoPositionNextTakesTheFirstAndLastPlaysTheSound)
{
    provideSounds();
    writeTags("a\r\nb\r\n");
    settings.Tagline = "none of them";
    {
        TaglinesSetup setup(t.program);
        // From -1 there is nothing before, so last() plays the sound and stays, while next()
        // treats -1 as the place before the first entry and goes to 0.
        setup.last();
        EXPECT_EQ(setup.position(), -1);
        EXPECT_EQ(t.sound.names(), Lines { "bigcukoo.wav" });
        setup.next();
        EXPECT_EQ(setup.position(), 0);
        EXPECT_EQ(setup.entryText(), "a");
    }
    // The first dialog is gone by the end of its block, and the second one reads the emptied file
    // when it opens. With no entries next() has nowhere to go, which gives the second sound.
    writeTags("");
    TaglinesSetup empty(t.program);
    empty.next();
    EXPECT_EQ(empty.position(), -1);
    EXPECT_EQ(t.sound.names().size(), 2u);
}

TEST_F(TaglineFixture, AddPutsTheTextInItsSortedPlaceAndRewritesTheFile)
{
    writeTags("cherry\r\nApple\r\nbanana\r\n");
    TaglinesSetup setup(t.program);
    ASSERT_EQ(setup.count(), 3);
    setup.setEntryText("Blueberry");
    setup.add();
    EXPECT_EQ(setup.count(), 4);
    // Case is ignored when the place is sought: by plain byte order "Blueberry" would stand before
    // "banana". The file is rewritten from the sorted entries, so the order it had before, cherry
    // first, is gone.
    EXPECT_EQ(setup.entries(), (Lines { "Apple", "banana", "Blueberry", "cherry" }));
    EXPECT_EQ(setup.position(), 2);
    EXPECT_EQ(setup.entryText(), "Blueberry");
    EXPECT_EQ(tagBytes(), "Apple\r\nbanana\r\nBlueberry\r\ncherry\r\n");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(TaglineFixture, AddRefusesAnEmptyFieldAndADuplicateInAnyCase)
{
    const std::string file = "Apple\r\nbanana\r\n";
    writeTags(file);
    TaglinesSetup setup(t.program);
    struct Case {
        std::string text;
        std::string message;
    };
    // The duplicates are compared as whole texts in any case. The empty field has its own message,
    // so it is not taken for a new blank tagline.
    const Case cases[] = {
        { "", "Nothing to add!" },
        { "APPLE", "That tagline already exists!" },
        { "Banana", "That tagline already exists!" },
    };
    for (const Case& c : cases) {
        // Drops the message of the case before, so that each case is compared with exactly one
        // message.
        t.prompter.clear();
        setup.setEntryText(c.text);
        setup.add();
        EXPECT_EQ(t.prompter.messages(), Lines { c.message }) << c.text;
        EXPECT_EQ(setup.count(), 2);
    }
    EXPECT_EQ(tagBytes(), file);
}

TEST_F(TaglineFixture, AddTakesAtMost254Characters)
{
    writeTags("a\r\n");
    TaglinesSetup setup(t.program);
    setup.setEntryText(std::string(254, 'b') + "TAIL");
    setup.add();
    EXPECT_EQ(setup.entries(), (Lines { "a", std::string(254, 'b') }));
    // The text is cut before it is compared. The two texts typed differ in their tails, but their
    // first 254 characters are equal apart from case, so the second is a duplicate.
    setup.setEntryText(std::string(254, 'B') + "other");
    setup.add(); // the same 254 characters, in another case
    EXPECT_EQ(t.prompter.messages(), Lines { "That tagline already exists!" });
}

TEST_F(TaglineFixture, EraseRemovesTheEqualEntryAndShowsTheOneBefore)
{
    writeTags("a\r\nb\r\nc\r\n");
    TaglinesSetup setup(t.program);
    // The field decides what is erased, not the position: "C" equals the entry "c" at 2. The entry
    // before it, at 1, is shown afterwards.
    setup.setEntryText("C");
    setup.erase();
    EXPECT_EQ(setup.count(), 2);
    EXPECT_EQ(setup.entries(), (Lines { "a", "b" }));
    EXPECT_EQ(setup.position(), 1);
    EXPECT_EQ(setup.entryText(), "b");
    EXPECT_EQ(tagBytes(), "a\r\nb\r\n");
}

TEST_F(TaglineFixture, ErasingTheFirstEntryLeavesNoSelection)
{
    writeTags("a\r\nb\r\nc\r\n");
    settings.Tagline = "a";
    TaglinesSetup setup(t.program);
    ASSERT_EQ(setup.position(), 0);
    setup.erase();
    EXPECT_EQ(setup.count(), 2);
    // The rule of showing the entry before gives -1 for the first one, so the field is emptied
    // although two entries are left.
    EXPECT_EQ(setup.position(), -1);
    EXPECT_EQ(setup.entryText(), "");
    EXPECT_EQ(tagBytes(), "b\r\nc\r\n");
}

TEST_F(TaglineFixture, EraseTellsWhenThereIsNothingToErase)
{
    const std::string file = "a\r\nb\r\n";
    writeTags(file);
    TaglinesSetup setup(t.program);
    setup.setEntryText("");
    setup.erase();
    // "a" is the beginning of this text, but erasing needs an entry equal to the whole field, so
    // nothing is removed.
    setup.setEntryText("a longer text");
    setup.erase();
    EXPECT_EQ(t.prompter.messages(), (Lines { "Nothing to erase!", "That string hasn't been ADDed yet!" }));
    EXPECT_EQ(setup.count(), 2);
    EXPECT_EQ(tagBytes(), file);
}

TEST_F(TaglineFixture, ImportAppendsTheNonEmptyLinesAfterTheSortedEntries)
{
    writeTags("b\r\na\r\n");
    settings.Tagline = "b";
    const std::filesystem::path list = t.file("more.txt");
    // The list mixes CR LF, LF and CR as line ends and has two blank lines, which are left out.
    // The 260 letters are cut to 255, as in iw.tag.
    test::WriteFile(list, "zulu\r\n\r\nAlpha\n\nb\r" + std::string(260, 'm') + "\r\n");
    t.prompter.chooseFile(list);
    TaglinesSetup setup(t.program);
    setup.import();

    ASSERT_EQ(t.prompter.asked().size(), 1u);
    const test::Question& q = t.prompter.asked()[0];
    EXPECT_EQ(q.kind, test::Question::open_file);
    EXPECT_EQ(q.mask, "*.*");
    EXPECT_EQ(q.dir, t.dir.path());
    // The imported lines keep the order of their file behind the two sorted entries, and "b" is
    // taken although it is there already; add() would refuse it. That makes 2 + 4 = 6 entries.
    const Lines expected { "a", "b", "zulu", "Alpha", "b", std::string(255, 'm') };
    EXPECT_EQ(setup.entries(), expected);
    EXPECT_EQ(setup.count(), 6);
    // The selection made on opening stays where it was, since the new lines go behind it.
    EXPECT_EQ(setup.position(), 1);
    EXPECT_EQ(setup.entryText(), "b");
    EXPECT_EQ(tagBytes(), "a\r\nb\r\nzulu\r\nAlpha\r\nb\r\n" + std::string(255, 'm') + "\r\n");
}

TEST_F(TaglineFixture, ImportRefusesAFileWithALineEndOrZeroByteNamingTheLine)
{
    // The second text needs its length of 10, or it would end at the zero byte and be a harmless
    // "zero ".
    for (const std::string& bad : { std::string("pi \xE3 tag"), std::string("zero \0 tag", 10) }) {
        writeTags("b\r\na\r\n");
        t.prompter.clear();
        const std::filesystem::path list = t.file("more.txt");
        test::WriteFile(list, "good\r\n\r\n" + bad + "\r\n");
        t.prompter.chooseFile(list);
        TaglinesSetup setup(t.program);
        setup.import();
        // An import is taken whole or not at all: the good line above the bad one is not kept
        // either. The file on disk still has its unsorted order, which shows that it was not
        // written again.
        EXPECT_EQ(setup.entries(), (Lines { "a", "b" }));
        EXPECT_EQ(tagBytes(), "b\r\na\r\n") << "the file is not rewritten";
        ASSERT_EQ(t.prompter.messages().size(), 1u);
        // Calling rfind with position 0 tests whether the message begins with this text. The blank
        // line is counted, so the bad line is number 3 although it is the second with text.
        EXPECT_EQ(t.prompter.messages()[0].rfind("Line 3 of " + list.string() + " holds ", 0), 0u)
            << t.prompter.messages()[0];
    }
}

/// A line of iw.tag that a message cannot carry is never made the tagline: the pick names the
/// line and keeps the tagline it had.
TEST_F(TaglineFixture, APickRefusesALineOfTheFileThatAMessageCannotCarry)
{
    // The length of 22 covers the zero byte in the third line; without it the string would end
    // after "ga".
    writeTags(std::string("alpha\r\nbe\xE3ta\r\nga\0mma\r\n", 22));
    choose(TaglineChoice::in_sequence);
    struct Case {
        std::string current;
        std::string line; ///< the line named, or empty when the pick is taken
        std::string after;
    };
    const Case cases[] = {
        { "alpha", "Line 2 of iw.tag", "alpha" },
        { "be", "Line 3 of iw.tag", "be" },
        { "ga", "", "alpha" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        t.prompter.clear();
        settings.Tagline = c.current;
        PickTagline(t.program);
        EXPECT_EQ(settings.Tagline, c.after);
        if (c.line.empty()) {
            EXPECT_TRUE(t.prompter.messages().empty());
        } else {
            ASSERT_EQ(t.prompter.messages().size(), 1u);
            EXPECT_EQ(t.prompter.messages()[0].rfind(c.line + " holds ", 0), 0u) << t.prompter.messages()[0];
        }
    }
    // At random, whatever is drawn, no such line becomes the tagline.
    choose(TaglineChoice::at_random);
    // Alpha is the only line that can be taken, so a pick either draws it or is refused, and the
    // tagline reads the same after both.
    settings.Tagline = "alpha";
    for (int i = 0; i < 50; ++i) {
        PickTagline(t.program);
        EXPECT_EQ(settings.Tagline, "alpha");
    }
}

TEST_F(TaglineFixture, AddAndOkRefuseATextThatAMessageCannotCarry)
{
    writeTags("a\r\n");
    settings.Tagline = "a";
    TaglinesSetup setup(t.program);
    setup.setEntryText("new \xE3");
    setup.add();
    EXPECT_EQ(setup.count(), 1);
    EXPECT_EQ(tagBytes(), "a\r\n");
    // The refused text is still in the field after add(), so ok() checks it again and reports
    // false. Each of the two calls gives one message.
    EXPECT_FALSE(setup.ok());
    EXPECT_EQ(settings.Tagline, "a");
    EXPECT_EQ(t.prompter.messages().size(), 2u);
    // A refusal by ok() does not end the dialog's state: the same object accepts a corrected
    // field.
    setup.setEntryText("fine");
    EXPECT_TRUE(setup.ok());
    EXPECT_EQ(settings.Tagline, "fine");
}

TEST_F(TaglineFixture, ATaglineFileThatIsAPipeIsToldAndKeptWhateverIsDone)
{
    // The pipe has no writer, so opening it for reading in the usual way would block. The kind of
    // file has to be checked before anything is read.
    ASSERT_EQ(::mkfifo(tagFile().c_str(), 0600), 0); // reading it would wait for ever
    const std::string told = "iw.tag was not read: it is not an ordinary file (a device or a pipe).";
    choose(TaglineChoice::at_random);
    settings.Tagline = "Mine";
    PickTagline(t.program);
    EXPECT_EQ(settings.Tagline, "Mine");
    EXPECT_EQ(t.prompter.messages(), Lines { told + " The tagline stays as it is." });

    t.prompter.clear();
    // Opening the dialog tells of the pipe again, with its own ending: here there is a list to
    // edit, and the user learns that it will not be saved.
    TaglinesSetup setup(t.program);
    EXPECT_EQ(
        t.prompter.messages(),
        Lines { told +
                " The list starts empty, and iw.tag is left as it is whatever is done in the dialog." });
    EXPECT_EQ(setup.count(), 0);
    setup.setEntryText("New one");
    // The entry goes into the list in memory only. Writing it would replace the pipe, which the
    // last check rules out.
    setup.add();
    EXPECT_EQ(setup.entries(), Lines { "New one" });
    EXPECT_TRUE(std::filesystem::is_fifo(tagFile())); // not replaced by a file of one line
}

TEST_F(TaglineFixture, ImportOfAFileThatIsNoOrdinaryFileIsRefused)
{
    writeTags("a\r\n");
    const std::filesystem::path zero = t.file("zero.txt");
    // The device delivers zero bytes without end, so reading it whole would never finish. The link
    // has an ordinary name, which means that the check must look at what the link leads to; the
    // message still names the link.
    std::filesystem::create_symlink("/dev/zero", zero);
    t.prompter.chooseFile(zero);
    TaglinesSetup setup(t.program);
    setup.import();
    EXPECT_EQ(t.prompter.messages(), Lines { "zero.txt was not read: it is not an ordinary file (a device or "
                                             "a pipe). Nothing was imported." });
    EXPECT_EQ(setup.entries(), Lines { "a" });
    EXPECT_EQ(tagBytes(), "a\r\n");
}

TEST_F(TaglineFixture, ImportCancelledChangesNothing)
{
    // The lines are out of order on purpose: had the cancelled import rewritten the file, they
    // would be sorted now.
    const std::string file = "b\r\na\r\n";
    writeTags(file);
    TaglinesSetup setup(t.program);
    setup.import(); // no file chosen
    EXPECT_EQ(setup.count(), 2);
    EXPECT_EQ(tagBytes(), file);
}

TEST_F(TaglineFixture, SearchFindsTheFirstEntryHoldingTheTextInItsCase)
{
    // The entries sort in the order they are written here. The first has "Kid" with a capital and
    // does not match; the second and third both hold "kid", so the first match is at 1.
    writeTags("A Kid of its own\r\nInkwagon: The new kid in town.\r\nThis kid too\r\n");
    settings.Tagline = "This";
    TaglinesSetup setup(t.program);
    t.prompter.type("kid");
    setup.search();
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].kind, test::Question::input);
    EXPECT_EQ(t.prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(t.prompter.asked()[0].text, "Enter search text");
    EXPECT_EQ(setup.entryText(), "Inkwagon: The new kid in town.");
    EXPECT_EQ(setup.position(), 1);

    t.prompter.type("kid"); // always from the first entry
    // A search that went on from the current entry would find the one at 2 instead.
    setup.search();
    EXPECT_EQ(setup.position(), 1);
}

TEST_F(TaglineFixture, SearchTellsWhenThereIsNothingToFind)
{
    writeTags("one\r\ntwo\r\n");
    settings.Tagline = "two";
    TaglinesSetup setup(t.program);
    // Four searches give three messages: an empty text has its own, "ONE" is not found because
    // case counts, the euro sign has no byte in code page 437, and a cancelled question says
    // nothing.
    t.prompter.type("");
    setup.search();
    t.prompter.type("ONE");
    setup.search();
    t.prompter.type("\xE2\x82\xAC"); // the euro sign, which no entry can hold
    setup.search();
    t.prompter.cancelInput();
    setup.search();
    EXPECT_EQ(t.prompter.messages(),
              (Lines { "Nothing to search for!", "Search string not found.", "Search string not found." }));
    // The searches that failed leave the selection from opening in place; "two" is at 1.
    EXPECT_EQ(setup.position(), 1);
    EXPECT_EQ(setup.entryText(), "two");
}

TEST_F(TaglineFixture, SearchMatchesCodePage437Bytes)
{
    writeTags("plain\r\nsep \xFE here\r\n");
    TaglinesSetup setup(t.program);
    // The typed text arrives as UTF-8, while the entries hold code page 437 bytes. The three bytes
    // of the square must become the single byte 0xFE before the search, or nothing would match.
    t.prompter.type("\xE2\x96\xA0 here"); // U+25A0, the glyph of byte 0xFE
    setup.search();
    EXPECT_EQ(setup.entryText(), "sep \xFE here");
}

TEST_F(TaglineFixture, OkTakesTheFieldCutTo77AndTheChoices)
{
    writeTags("x\r\n");
    settings.TaglinePerConference = true;
    TaglinesSetup setup(t.program);
    // The field may hold more than a tagline can: of the 100 letters typed, ok() takes the first
    // 77.
    setup.setEntryText(std::string(100, 'k'));
    setup.setChoice(TaglineChoice::in_sequence);
    setup.setAutoGrab(false);
    setup.setAskWhenGrabbing(true);
    setup.ok();
    EXPECT_EQ(settings.Tagline, std::string(77, 'k'));
    EXPECT_EQ(TaglineChoiceOf(settings), TaglineChoice::in_sequence);
    EXPECT_FALSE(settings.TaglineAtRandom);
    EXPECT_TRUE(settings.StopStealing);
    EXPECT_FALSE(settings.StopAsking);
    // This option is not touched in the dialog here, so ok() must hand back the value read on
    // opening.
    EXPECT_TRUE(settings.TaglinePerConference);

    // The second round turns both switches the other way, so that each is seen in both states, and
    // shows that ok() takes an empty field as an empty tagline.
    setup.setEntryText("");
    setup.setAutoGrab(true);
    setup.setAskWhenGrabbing(false);
    setup.ok();
    EXPECT_EQ(settings.Tagline, "");
    EXPECT_FALSE(settings.StopStealing);
    EXPECT_TRUE(settings.StopAsking);
}

TEST_F(TaglineFixture, WithoutOkTheSettingsStay)
{
    writeTags("x\r\ny\r\n");
    settings.Tagline = "x";
    // This is a copy, not a reference, so it keeps the state from before the dialog whatever
    // happens to the program's settings.
    const SettingsRecord before = settings;
    {
        TaglinesSetup setup(t.program);
        setup.setEntryText("typed");
        setup.setChoice(TaglineChoice::keep);
        setup.setAutoGrab(false);
        setup.setAskWhenGrabbing(false);
        setup.add(); // written to the file at once, whatever the dialog's close
    }
    EXPECT_EQ(settings.Tagline, before.Tagline);
    EXPECT_EQ(TaglineChoiceOf(settings), TaglineChoiceOf(before));
    EXPECT_EQ(settings.StopStealing, before.StopStealing);
    EXPECT_EQ(settings.StopAsking, before.StopAsking);
    // The entry added stays in the file although the dialog ended without ok(); that applies to
    // the settings alone.
    EXPECT_EQ(tagBytes(), "typed\r\nx\r\ny\r\n");
}

TEST_F(TaglineFixture, ABackgroundClickPicksAndShowsTheNewTagline)
{
    writeTags("one\r\ntwo\r\nthree\r\n");
    settings.Tagline = "one";
    choose(TaglineChoice::in_sequence);
    TaglinesSetup setup(t.program);
    // Were the dialog's own choice used, keep would leave "one" in place and the check for "two"
    // would fail.
    setup.setChoice(TaglineChoice::keep); // the settings' choice picks, not the radio buttons
    setup.backgroundClick();
    EXPECT_EQ(settings.Tagline, "two");
    EXPECT_EQ(setup.entryText(), "two");
    // The pick follows the order of the file, where "two" comes after "one", but the position
    // counts in the sorted list.
    EXPECT_EQ(setup.position(), 2); // sorted: one, three, two

    choose(TaglineChoice::at_random);
    t.program.random.seed(7);
    for (int i = 0; i < 10; ++i) {
        setup.backgroundClick();
        EXPECT_EQ(setup.entryText(), settings.Tagline);
        // The position must follow the pick as well as the field does, since next(), last() and
        // the display depend on the two agreeing.
        EXPECT_EQ(setup.entries()[static_cast<size_t>(setup.position())], settings.Tagline);
    }
}

TEST_F(TaglineFixture, HelpShowsTheFiveLines)
{
    writeTags("x\r\n");
    TaglinesSetup setup(t.program);
    setup.help();
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    // The text is shown as help and not as a message, so it does not appear in messages(); its
    // lines end in a bare LF.
    EXPECT_EQ(t.prompter.asked()[0].kind, test::Question::help);
    EXPECT_EQ(t.prompter.asked()[0].text, "This dialog lets you pick taglines using the drop-down list.\n"
                                          "You can create new tags and edit old ones.\n"
                                          "The pushbuttons on left pick the mode to use when sending.\n"
                                          "You can import an ASCII list of tags using the import button.\n"
                                          "Above the next and last buttons is shown the number of taglines.");
}

} // namespace
} // namespace iw
