/*
 * Runs the phone list model against a real iw.phn in the test program's own folder, from loading
 * through editing to dialling. A test writes the file, opens a model on it, sets the edit text and
 * calls an action, then compares entries, selection, messages and the bytes on disk. The edit text
 * is the input of add, erase, paste and dial, so it has to be set before them. Prompts, dialogs
 * and started commands go to the test program's recorders, whose lists grow through a test unless
 * they are cleared.
 */
#include "accessories/PhoneList.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace iw {
namespace {

using Strings = std::vector<std::string>;

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct PhoneList : ::testing::Test {
    std::filesystem::path phn() const { return t.file("iw.phn"); }
    // A failed load is noted as a test failure but still yields a model without lines, because
    // EXPECT_TRUE does not stop and value_or avoids reading an empty optional. The file is loaded
    // anew at each call, so a test writes it first.
    PhoneListModel open()
    {
        std::optional<std::vector<std::string>> lines = LoadPhoneFile(t.program);
        EXPECT_TRUE(lines.has_value());
        return PhoneListModel(t.program, lines.value_or(std::vector<std::string> {}));
    }
    test::TestProgram t;
};

TEST_F(PhoneList, AMissingFileIsMadeWithTheDefaultLinesAfterTheMessage)
{
    const PhoneListModel model = open();
    EXPECT_EQ(t.prompter.messages(), Strings { std::string(kNoPhoneFile) });
    EXPECT_EQ(model.entries(), Strings(std::begin(kDefaultPhoneLines), std::end(kDefaultPhoneLines)));
    // The last line ends in CR LF as well.
    EXPECT_EQ(ReadAll(phn()),
              std::string(kDefaultPhoneLines[0]) + "\r\n" + std::string(kDefaultPhoneLines[1]) + "\r\n");
    EXPECT_EQ(model.selected(), 0);
    EXPECT_EQ(model.editText(), kDefaultPhoneLines[0]);
}

TEST_F(PhoneList, LinesOutOfOrderAreShownSortedAndWrittenSortedAfterTheNextChange)
{
    // One line ends in a bare LF among CR LF ones, and both kinds separate entries.
    test::WriteFile(phn(), "zed board\r\nAlpha BBS\nmiddle\r\n");
    PhoneListModel model = open();
    EXPECT_EQ(model.entries(), (Strings { "Alpha BBS", "middle", "zed board" }));
    EXPECT_EQ(ReadAll(phn()), "zed board\r\nAlpha BBS\nmiddle\r\n"); // opening writes nothing
    model.setEditText("beta");
    model.add();
    // A change rewrites the complete file from the sorted entries, so the bare LF after the second
    // line becomes CR LF too.
    EXPECT_EQ(ReadAll(phn()), "Alpha BBS\r\nbeta\r\nmiddle\r\nzed board\r\n");
    // The selection goes to the entry just added: "beta" sorts in behind "Alpha BBS", at index 1.
    EXPECT_EQ(model.selected(), 1);
}

TEST_F(PhoneList, AnEmptyFileIsOneEmptyEntryAndLongLinesAreCut)
{
    // A file of zero bytes is not treated like a missing one: no default lines are put in.
    test::WriteFile(phn(), "");
    EXPECT_EQ(open().entries(), Strings { "" });
    // Of 300 characters 255 stay; the other 45 are dropped and do not become a second entry.
    test::WriteFile(phn(), std::string(300, 'x') + "\r\n");
    EXPECT_EQ(open().entries(), Strings { std::string(255, 'x') });
}

TEST_F(PhoneList, AddAndEraseCompareWholeEntriesWithoutRegardToCase)
{
    test::WriteFile(phn(), "Alpha BBS  555-0100\r\nBeta BBS  555-0101\r\n");
    PhoneListModel model = open();

    // Differs from the first entry in case alone, so add refuses it.
    model.setEditText("ALPHA bbs  555-0100");
    model.add();
    model.setEditText("Alpha");
    model.add(); // only the beginning of an entry: a new entry
    EXPECT_EQ(model.entries(), (Strings { "Alpha", "Alpha BBS  555-0100", "Beta BBS  555-0101" }));

    model.setEditText("Beta");
    model.erase(); // only the beginning of an entry
    model.setEditText("beta bbs  555-0101");
    model.erase();
    EXPECT_EQ(model.entries(), (Strings { "Alpha", "Alpha BBS  555-0100" }));
    // Erasing index 2 moves the selection to the entry before it, index 1, while the edit text
    // stays as typed.
    EXPECT_EQ(model.selected(), 1);
    EXPECT_EQ(model.editText(), "beta bbs  555-0101");

    model.setEditText("");
    model.add();
    model.erase();
    // One message for each refused call, in call order; the add of "Alpha" and the erase of the
    // Beta entry succeeded and left none.
    EXPECT_EQ(t.prompter.messages(), (Strings { std::string(kEntryExists), std::string(kNotAddedYet),
                                                std::string(kNothingToAdd), std::string(kNothingToErase) }));
    EXPECT_EQ(ReadAll(phn()), "Alpha\r\nAlpha BBS  555-0100\r\n");
}

TEST_F(PhoneList, ErasingTheFirstEntryLeavesNoneSelected)
{
    test::WriteFile(phn(), "a\r\nb\r\n");
    PhoneListModel model = open();
    // The capital letter still finds entry "a". It stood at index 0, and the selection moves one
    // before the erased entry, giving -1 although "b" remains.
    model.setEditText("A");
    model.erase();
    EXPECT_EQ(model.selected(), -1);
    EXPECT_EQ(model.entries(), Strings { "b" });
}

TEST_F(PhoneList, TheMarkedTextFillsTheFieldUpTo250CharactersAndChoosingAnEntryReplacesIt)
{
    test::WriteFile(phn(), "first\r\nsecond\r\n");
    t.area.setText(std::string(300, 'm'));
    t.area.setSelection(0, 300);
    // The text must be marked before the model is opened, since the field is filled at opening.
    // With nothing marked it would hold the first entry.
    PhoneListModel model = open();
    EXPECT_EQ(model.editText(), std::string(250, 'm'));
    model.choose(1);
    EXPECT_EQ(model.editText(), "second");
}

TEST_F(PhoneList, PasteReplacesTheMarkedTextWithUpTo249CharactersAndRefusesTheLineEnd)
{
    test::WriteFile(phn(), "x\r\n");
    t.area.setText("Hello THERE world");
    PhoneListModel model = open();
    // Marked after opening this time: paste goes by the selection at the time of its call. Offsets
    // 6 to 11 cover "THERE", so the blanks around it stay.
    t.area.setSelection(6, 11);
    model.setEditText(std::string(260, 'p'));
    model.paste();
    EXPECT_EQ(t.area.text(), "Hello " + std::string(249, 'p') + " world");

    // Byte E3 ends a line in the message format, although code page 437 shows it as pi. Pasted, it
    // would break the line, so the whole text is refused with one message.
    model.setEditText("pi \xE3 here");
    model.paste();
    EXPECT_EQ(t.area.text(), "Hello " + std::string(249, 'p') + " world");
    ASSERT_EQ(t.prompter.messages().size(), 1u);
}

TEST_F(PhoneList, DialStartsTheTerminalCommandWithTheEntrysAddress)
{
    test::WriteFile(phn(), "x\r\n");
    PhoneListModel model = open();
    t.program.paths.TerminalCommand = "syncterm -iC";
    struct Case {
        std::string entry;
        std::optional<std::string> address;
    };
    // An address with a scheme is taken up to the blank, and a host with a port needs no scheme. A
    // telephone number gives none. Neither does a host starting with "-", which a command could
    // read as an option, nor a user name containing ";".
    const Case cases[] = {
        { "Vertrauen  telnet://vert.synchro.net:23", "telnet://vert.synchro.net:23" },
        { "Home  ssh://sysop@bbs.example.org", "ssh://sysop@bbs.example.org" },
        { "Plain host bbs.example.org:2323 (24h)", "bbs.example.org:2323" },
        { "Old board  555-0199", std::nullopt },
        { "telnet://-oProxyCommand=x", std::nullopt },
        { "ssh://a;b@host.example.org", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialAddress(c.entry), c.address) << c.entry;
    }

    model.setEditText(cases[0].entry);
    model.dial();
    ASSERT_EQ(t.runner.calls.size(), 1u);
    EXPECT_FALSE(t.runner.calls[0].waited);
    // The command is split at its blanks and the address follows as one last argument.
    EXPECT_EQ(t.runner.calls[0].request.arguments,
              (Strings { "syncterm", "-iC", "telnet://vert.synchro.net:23" }));

    model.setEditText(cases[3].entry);
    model.dial();
    // Still the one call from before: without an address no command is started.
    EXPECT_EQ(t.runner.calls.size(), 1u);
    EXPECT_EQ(t.prompter.messages(), Strings { std::string(kNoAddressToDial) });

    // The answer has to be set before dial, which gets it in place of a started program.
    t.runner.answer(ProgramEnd::not_found);
    t.program.paths.TerminalCommand = "TELIX";
    model.setEditText(cases[0].entry);
    model.dial();
    ASSERT_EQ(t.prompter.messages().size(), 2u);
    // Index 0 still holds the message about the missing address. A result of 0 from rfind with
    // position 0 means that the text starts with these words.
    EXPECT_EQ(t.prompter.messages()[1].rfind("User telecom failed\r\n", 0), 0u);
    EXPECT_NE(t.prompter.messages()[1].find("Setup > Paths"), std::string::npos);
}

TEST_F(PhoneList, TheDialButtonAndTheMenuOpenTheDialogAndHelpShowsItsLines)
{
    test::WriteFile(phn(), "x\r\n");
    // Stands in for the user while the dialog is open. The cast relies on OpenPhoneList passing a
    // PhoneListModel.
    t.dialogs.modelAction = [](DialogModel& model) { static_cast<PhoneListModel&>(model).help(); };
    OpenPhoneList(t.program);
    EXPECT_EQ(t.dialogs.opened, Strings { "phone list" });
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].kind, test::Question::help);
    std::string lines;
    for (const std::string& line : kPhoneListHelp) {
        lines += (lines.empty() ? "" : "\n") + line;
    }
    EXPECT_EQ(t.prompter.asked()[0].text, lines);
    EXPECT_TRUE(t.sound.played.empty());
}

TEST_F(PhoneList, AFileThatIsNoListIsToldAndLeftAlone)
{
    // A folder of that name makes loading fail even for root, whom file permissions would not
    // stop.
    std::filesystem::create_directory(phn());
    OpenPhoneList(t.program);
    EXPECT_TRUE(t.dialogs.opened.empty());
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(phn()));
}

} // namespace
} // namespace iw
