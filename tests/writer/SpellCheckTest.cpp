/*
 * Exercises spell checking from the word list on disk up to the dialog: loading, lookup, splitting
 * a line into words, and replacing, adding and erasing. The fixture tests share one program object
 * per test, and its dictionary is the state that loading, lookup and the dialog all work on. A
 * test fills it with assign or by writing iw.spl and loading it, then reads the outcome from the
 * dictionary, the edit area, the file or the recorded messages. Prompt answers and dialog handlers
 * have to be in place before CheckSpelling runs, because it needs both on the way.
 */
#include "writer/SpellCheck.h"

#include "platform/FatalFileError.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace iw {
namespace {

using Strings = std::vector<std::string>;

struct WordList : ::testing::Test {
    test::TestProgram t;
    // A reference into t, so t must stay declared above it; what a test assigns here is what
    // LoadDictionary and LookUpWord see.
    StringList& dictionary = t.program.lists.Dictionary;
};

TEST_F(WordList, MissingFileIsReportedAndLeavesTheDictionaryEmpty)
{
    LoadDictionary(t.program);
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, "No spellcheck file found!");
    EXPECT_EQ(t.prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(t.prompter.asked()[0].buttons, Buttons::ok);
    EXPECT_TRUE(dictionary.empty());
    EXPECT_FALSE(std::filesystem::exists(t.file("iw.spl"))); // nothing is made
}

TEST_F(WordList, EveryLineGoesInAtItsSortedPlaceEmptyLinesIncluded)
{
    const std::string longWord(300, 'q');
    // Covers CR LF, a lone LF and a lone CR as line ends, plus a last line with no end at all. The
    // 300-letter line is cut to 255, and its other 45 letters are dropped rather than becoming a
    // second entry.
    const std::string bytes = "zebra\r\nApple\r\n\r\nbanana\nAPPLE\r\n" + longWord + "\rmango";
    test::WriteFile(t.file("IW.SPL"), bytes); // found without regard to case
    // Must be gone afterwards: loading replaces the old entries instead of merging with them.
    dictionary.assign({ "stale" });

    LoadDictionary(t.program);

    EXPECT_TRUE(t.prompter.asked().empty());
    // Order ignores case, and among equals the earlier line stays first, so Apple precedes APPLE
    // although plain byte order would reverse them.
    EXPECT_EQ(dictionary.entries(),
              (Strings { "", "Apple", "APPLE", "banana", "mango", std::string(255, 'q'), "zebra" }));
    // The same as inserting each line in turn at its sorted place.
    StringList oneByOne;
    for (const std::string word : { "zebra", "Apple", "", "banana", "APPLE", "mango" }) {
        oneByOne.addSorted(word);
    }
    oneByOne.addSorted(std::string(255, 'q'));
    EXPECT_EQ(dictionary.entries(), oneByOne.entries());
}

TEST_F(WordList, AnEmptyFileGivesAnEmptyDictionary)
{
    test::WriteFile(t.file("iw.spl"), "");
    // An empty file counts as zero lines, not as one empty line, and unlike a missing file it
    // brings no message.
    dictionary.assign({ "stale" });
    LoadDictionary(t.program);
    EXPECT_TRUE(dictionary.empty());
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(WordList, AWordListThatCannotBeReadIsFatal)
{
    // A regular file whose reading fails (the process's memory at address 0 is not mapped).
    std::filesystem::create_symlink("/proc/self/mem", t.file("iw.spl"));
    EXPECT_THROW(LoadDictionary(t.program), FatalFileError);
}

TEST_F(WordList, AWordListThatIsNoOrdinaryFileIsRefusedInWordsAndTheProgramGoesOn)
{
    struct Case {
        // Returns void because ASSERT_EQ leaves its function with a bare return. The lambdas
        // capture nothing, which lets them convert to this plain function pointer.
        void (*make)(const std::filesystem::path&);
        std::string told;
    };
    // The kind of file has to be settled before reading: /dev/zero never ends, and opening a pipe
    // that has no writer would block the test.
    const Case cases[] = {
        { [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
          "iw.spl was not read: it is not an ordinary file (a device or a pipe). The spelling dictionary "
          "starts empty." },
        { [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
          "iw.spl was not read: it is not an ordinary file (a device or a pipe). The spelling dictionary "
          "starts empty." },
        { [](const std::filesystem::path& p) { std::filesystem::create_directories(p); },
          "iw.spl was not read: it is a folder, not a file. The spelling dictionary starts empty." },
    };
    for (const Case& c : cases) {
        // Every case reuses the same name, and making a link or pipe fails if it exists.
        // remove_all also copes with the folder, and removes a link without touching its target.
        std::filesystem::remove_all(t.file("iw.spl"));
        c.make(t.file("iw.spl"));
        t.prompter.clear();
        LoadDictionary(t.program);
        EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { c.told });
        EXPECT_TRUE(dictionary.empty());
    }
}

TEST_F(WordList, LookUpWordIgnoresCaseAndOuterApostrophes)
{
    test::WriteFile(t.file("iw.spl"), "HELLO\r\nTIS\r\ndon't\r\no'clock\r\nrock'n'roll\r\n");
    LoadDictionary(t.program);
    struct Case {
        std::string word;
        bool known;
    };
    // One apostrophe at most comes off each end: ''tis becomes 'tis, which is not listed. The last
    // three come down to the empty word, unknown here because the file's final line end adds no
    // empty entry.
    const Case cases[] = {
        { "hello", true },     { "Hello", true },       { "hel", false },  { "hellos", false },
        { "'tis'", true },     { "'tis", true },        { "tis'", true },  { "''tis", false },
        { "don't", true },     { "DON'T", true },       { "dont", false }, { "O'Clock", true },
        { "'o'clock'", true }, { "rock'n'roll", true }, { "", false },     { "'", false },
        { "''", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookUpWord(t.program, c.word), c.known) << c.word;
    }
    // An empty line of the word list is the word that an apostrophe alone leaves.
    dictionary.assign({ "", "HELLO" });
    EXPECT_TRUE(LookUpWord(t.program, "'"));
    EXPECT_TRUE(LookUpWord(t.program, "''"));
}

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps the CR LF pairs that the callers compare.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SpellWords, TheWordsOfALine)
{
    const std::string line = "It's 10 o'clock, isn't it? caf\x82 ok";
    Strings words;
    // Each search resumes just past the last word: It's spans 0 to 3, so the next starts at 4. The
    // digits and the byte 0x82 belong to no word, which leaves caf.
    for (std::optional<WordSpan> w = NextWord(line, 0); w; w = NextWord(line, w->start + w->length)) {
        words.push_back(line.substr(w->start, w->length));
    }
    EXPECT_EQ(words, (Strings { "It's", "o'clock", "isn't", "it", "caf", "ok" }));
}

struct SpellCheck : WordList {
    /// The words each opening of the dialog questioned, in order.
    Strings questioned;
    // Call before the code that opens the dialog. The word is noted before then runs, so changes
    // made by then don't affect the record; without then the dialog closes with nothing chosen.
    void Record(std::function<void(SpellModel&)> then = {})
    {
        t.dialogs.onDialog<SpellModel>(DialogKind::spell, [this, then](SpellModel& m) {
            questioned.push_back(m.word);
            if (then) {
                then(m);
            }
        });
    }
};

TEST_F(SpellCheck, EachUnknownWordOpensTheDialogOnceInReadingOrder)
{
    dictionary.assign({ "A", "IS", "TEST" });
    t.area.setText("This is a tset.\r\nA 'quoted' wrod, and '' alone\r\n");
    t.prompter.answer(Answer::yes);
    Record();
    CheckSpelling(t.program);
    EXPECT_EQ(t.prompter.messages(), Strings { "Check spelling of this message?" });
    // The quotes around quoted are stripped before the dialog sees it, and the bare '' raises no
    // question.
    EXPECT_EQ(questioned, (Strings { "This", "tset", "quoted", "wrod", "and", "alone" }));
}

TEST_F(SpellCheck, NoMeansNoCheck)
{
    t.area.setText("unknown words");
    t.prompter.answer(Answer::no);
    Record();
    CheckSpelling(t.program);
    EXPECT_TRUE(questioned.empty());
}

TEST_F(SpellCheck, UseReplacesTheMarkedWordAndTheCheckGoesOnAfterIt)
{
    dictionary.assign({ "I", "RECEIVE", "THEM" });
    t.area.setText("I recieve thme");
    t.prompter.answer(Answer::yes);
    Record([](SpellModel& m) {
        m.select(1); // RECEIVE
        m.use();
    });
    CheckSpelling(t.program);
    EXPECT_EQ(questioned, (Strings { "recieve", "thme" }));
    // The entry is stored in capitals but reaches the text in lower case. The second replacement
    // lands correctly although receive is three letters longer than thme.
    EXPECT_EQ(t.area.text(), "I receive receive");
}

TEST_F(SpellCheck, TheDialogOpensAtTheWordsSharingTheFirstHalf)
{
    dictionary.assign({ "ABLE", "RECEDE", "RECEIPT", "RECEIVE", "ZEBRA" });
    SpellModel seven(t.program, "receeve"); // 7 letters: the first 4, RECE
    // Three entries begin with RECE; the first of them, RECEDE at index 1, is selected.
    EXPECT_EQ(seven.selected(), 1);
    SpellModel empty(t.program, "");
    EXPECT_EQ(empty.selected(), -1);
    SpellModel none(t.program, "qqq");
    EXPECT_EQ(none.selected(), -1);
    SpellModel cut(t.program, std::string(30, 'a'));
    EXPECT_EQ(cut.word.size(), 24u);
}

TEST_F(SpellCheck, AddStoresCapitalsAndRefusesWhatIsThere)
{
    SpellModel model(t.program, "colour");
    model.add();
    EXPECT_EQ(dictionary.entries(), Strings { "COLOUR" });
    EXPECT_EQ(model.selected(), 0);
    EXPECT_EQ(ReadAll(t.file("iw.spl")), "COLOUR\r\n");
    // The word field still holds colour, so this second add meets the stored COLOUR; the message
    // quotes the word as typed.
    model.add();
    model.word.clear();
    model.add();
    EXPECT_EQ(t.prompter.messages(), (Strings { "colour is already in the dictionary!", "Nothing to add!" }));
}

TEST_F(SpellCheck, EraseTakesTheSelectedSuggestion)
{
    test::WriteFile(t.file("IW.SPL"), "ALPHA\r\nBETA\r\nGAMMA\r\n");
    LoadDictionary(t.program);
    // No entry matches zzz, so the model starts with no selection.
    SpellModel model(t.program, "zzz");
    model.erase();
    EXPECT_EQ(t.prompter.messages(), Strings { "Nothing selected to delete!" });
    model.select(1);
    model.erase();
    EXPECT_EQ(dictionary.entries(), (Strings { "ALPHA", "GAMMA" }));
    // The selection keeps its index, which now means GAMMA. Erasing that last entry leaves nothing
    // at index 1, hence -1 below.
    EXPECT_EQ(model.selected(), 1);
    EXPECT_EQ(ReadAll(t.file("IW.SPL")), "ALPHA\r\nGAMMA\r\n"); // the file found is the one rewritten
    model.erase();
    EXPECT_EQ(model.selected(), -1);
}

TEST_F(SpellCheck, UseWithoutAnEditorSelectionIsTold)
{
    dictionary.assign({ "RECEIVE" });
    t.area.setText("text");
    // Built directly rather than through CheckSpelling, so no word is marked in the edit area.
    SpellModel model(t.program, "");
    model.select(0);
    model.use();
    EXPECT_EQ(t.prompter.messages(), Strings { "No text selected in edit window to replace!" });
    EXPECT_EQ(t.area.text(), "text");
}

TEST_F(SpellCheck, TheOptionsAreRealSettingsAndTheMenuOpensAnEmptyField)
{
    test::WriteFile(t.file("lotlearn.wav"), "RIFF");
    Record([](SpellModel& m) {
        // The two options get opposite values, so swapping them on the way to the settings would
        // show.
        m.whileTyping = true;
        m.whenSending = false;
        m.ok();
    });
    OpenSpellDialog(t.program);
    EXPECT_EQ(t.sound.names(), Strings { "lotlearn.wav" });
    EXPECT_EQ(questioned, Strings { "" });
    EXPECT_TRUE(t.program.settings.SpellWhileTyping);
    EXPECT_FALSE(t.program.settings.SpellWhenSending);
}

TEST_F(SpellCheck, ALineLongerThan255IsCheckedWhole)
{
    // The spaces put the word wholly beyond column 255, the length at which word list lines are
    // cut.
    t.area.setText(std::string(300, ' ') + "farword");
    t.prompter.answer(Answer::yes);
    Record();
    CheckSpelling(t.program);
    EXPECT_EQ(questioned, Strings { "farword" });
}

} // namespace
} // namespace iw
