#include "writer/SpellCheck.h"

#include "platform/FatalFileError.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace iw {
namespace {

using Strings = std::vector<std::string>;

struct WordList : ::testing::Test {
    test::TestProgram t;
    StringList& dictionary = t.program.lists.Dictionary;
};

TEST_F(WordList, MissingFileIsReportedAndLeavesTheDictionaryEmpty)
{
    LoadWordList(t.program);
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
    const std::string bytes = "zebra\r\nApple\r\n\r\nbanana\nAPPLE\r\n" + longWord + "\rmango";
    test::WriteFile(t.file("IW.SPL"), bytes); // found without regard to case
    dictionary.assign({ "stale" });

    LoadWordList(t.program);

    EXPECT_TRUE(t.prompter.asked().empty());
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
    dictionary.assign({ "stale" });
    LoadWordList(t.program);
    EXPECT_TRUE(dictionary.empty());
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(WordList, AWordListThatCannotBeReadIsFatal)
{
    // A regular file whose reading fails (the process's memory at address 0 is not mapped).
    std::filesystem::create_symlink("/proc/self/mem", t.file("iw.spl"));
    EXPECT_THROW(LoadWordList(t.program), FatalFileError);
}

TEST_F(WordList, AWordListThatIsNoOrdinaryFileIsRefusedInWordsAndTheProgramGoesOn)
{
    struct Case {
        void (*make)(const std::filesystem::path&);
        std::string told;
    };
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
        std::filesystem::remove_all(t.file("iw.spl"));
        c.make(t.file("iw.spl"));
        t.prompter.clear();
        LoadWordList(t.program);
        EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { c.told });
        EXPECT_TRUE(dictionary.empty());
    }
}

TEST_F(WordList, LookUpWordIgnoresCaseAndOuterApostrophes)
{
    test::WriteFile(t.file("iw.spl"), "HELLO\r\nTIS\r\ndon't\r\no'clock\r\nrock'n'roll\r\n");
    LoadWordList(t.program);
    struct Case {
        std::string word;
        bool known;
    };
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

} // namespace
} // namespace iw
