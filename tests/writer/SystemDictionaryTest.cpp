// The system dictionary beside the word list: the languages installed, the one iw.lng names,
// the words it knows and its suggestions in the Setup SpellCheck dialog.

#include "platform/SystemDictionary.h"

#include "support/TestProgram.h"
#include "writer/SpellCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace iw {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Gives each test its own folder holding one complete language and one that lacks its word list.
// The program is only pointed at the folder here, so a test must call LoadSystemDictionary itself
// before it looks up a word.
struct SystemDictionaryTest : ::testing::Test {
    SystemDictionaryTest()
    {
        dir = t.file("dictionaries");
        t.program.installed.dictionaryDir = dir;
        // A small hunspell dictionary: its affix file and its word list.
        test::WriteFile(dir / "xx_TINY.aff", "SET UTF-8\nTRY abcdefghijklmnopqrstuvwxyz'\n");
        // The first line is the number of words that follow, as hunspell expects. The bytes C3 A9
        // are one accented letter in UTF-8, matching the SET line of the affix file.
        test::WriteFile(dir / "xx_TINY.dic", "4\nhello\nworld\nreceive\ncaf\xC3\xA9s\n");
        test::WriteFile(dir / "yy_ALONE.aff", "SET UTF-8\n"); // no word list beside it
    }

    std::string ReadAll(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::TestProgram t;
    fs::path dir;
};

TEST_F(SystemDictionaryTest, TheLanguagesInstalledHaveBothFiles)
{
    EXPECT_EQ(InstalledLanguages(dir), Strings { "xx_TINY" });
    EXPECT_EQ(InstalledLanguages(t.file("nowhere")), Strings {});
    EXPECT_EQ(OpenSystemDictionary(dir, "yy_ALONE"), nullptr);
    // This path does lead to the complete pair, so the null result comes from the form of the name
    // and not from an absent file.
    EXPECT_EQ(OpenSystemDictionary(dir, "../dictionaries/xx_TINY"), nullptr);
}

TEST_F(SystemDictionaryTest, WithoutIwLngTheFirstLanguageIsTakenAndKnowsItsWords)
{
    LoadSystemDictionary(t.program);
    EXPECT_EQ(t.program.spellLanguage, "xx_TINY");
    EXPECT_TRUE(t.program.lists.Dictionary.empty());
    EXPECT_TRUE(LookUpWord(t.program, "world"));
    EXPECT_TRUE(LookUpWord(t.program, "'world'"));
    EXPECT_FALSE(LookUpWord(t.program, "wrold"));
    // The list holds its words in capitals, yet the lower-case spelling is found in it.
    t.program.lists.Dictionary.assign({ "WROLD" }); // the word list still counts
    EXPECT_TRUE(LookUpWord(t.program, "wrold"));
}

TEST_F(SystemDictionaryTest, IwLngChoosesAndAnEmptyLineMeansNone)
{
    // An iw.lng with an empty line differs from having no iw.lng: the former loads no dictionary,
    // the latter takes the first language installed.
    test::WriteFile(t.file("iw.lng"), "\r\n");
    LoadSystemDictionary(t.program);
    EXPECT_EQ(t.program.systemDictionary, nullptr);
    EXPECT_FALSE(LookUpWord(t.program, "world"));
    ChooseSpellLanguage(t.program, "xx_TINY");
    EXPECT_EQ(ReadAll(t.file("iw.lng")), "xx_TINY\r\n");
    EXPECT_TRUE(LookUpWord(t.program, "world"));
}

TEST_F(SystemDictionaryTest, TheSystemsSuggestionsComeFirstAndOnlyOwnWordsAreErased)
{
    LoadSystemDictionary(t.program);
    t.program.lists.Dictionary.assign({ "APPLE", "WORM" });
    SpellModel model(t.program, "wrold");
    // Stops the test here if there are no suggestions, since front() on an empty list is
    // undefined.
    ASSERT_GT(model.systemCount(), 0);
    EXPECT_EQ(model.suggestions().front(), "world");
    EXPECT_EQ(Strings(model.suggestions().end() - 2, model.suggestions().end()),
              (Strings { "APPLE", "WORM" }));
    EXPECT_EQ(model.selected(), 0);
    EXPECT_EQ(model.count(), 2); // the words of the list
    model.erase();
    EXPECT_EQ(t.prompter.messages(), Strings { std::string(kOnlyOwnWordsErased) });
    // The list's own words follow the system's suggestions, so index systemCount() is APPLE and
    // the one after it is WORM.
    model.select(model.systemCount() + 1);
    model.erase();
    EXPECT_EQ(t.program.lists.Dictionary.entries(), Strings { "APPLE" });

    // The empty name drops the system's suggestions from the model at once. The program's
    // dictionary and iw.lng are checked after ok().
    model.setLanguage("");
    EXPECT_EQ(model.systemCount(), 0);
    EXPECT_EQ(model.suggestions(), Strings { "APPLE" });
    model.ok();
    EXPECT_EQ(t.program.systemDictionary, nullptr);
    EXPECT_EQ(ReadAll(t.file("iw.lng")), "\r\n");
}

} // namespace
} // namespace iw
