/*
 * Exercises the Print Message dialog and what comes out of it, with a print service that records
 * jobs and gives a scripted answer. PrintBuffer opens the dialog, the test's action sets options
 * and presses OK, and the text then goes to print.txt in the work folder and as a job to the
 * service. The tests compare that file, the recorded job and the message shown to the user. The
 * file holds code page 437 bytes, while the job carries the same text as UTF-8.
 */
#include "accessories/Printing.h"

#include "program/Program.h"
#include "store/QwkRecord.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace iw {
namespace {

using Strings = std::vector<std::string>;

/// Takes every job and answers from its script.
class RecordingPrintService final : public PrintService {
public:
    PrintOutcome print(const PrintJob& job) override
    {
        // Jobs are kept even when the scripted outcome is a failure.
        jobs.push_back(job);
        return outcome;
    }
    std::vector<PrintJob> jobs;
    // A success unless a test replaces it before printing; printer name and job number reappear in
    // the message to the user.
    PrintOutcome outcome { true, "office-laser", 42, "" };
};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Printing : ::testing::Test {
    // The work folder is created here because print.txt is written into it.
    Printing()
    {
        t.program.paths.WorkDir = t.file("WORK").string();
        std::filesystem::create_directory(t.file("WORK"));
        t.program.ports.printer = &service;
    }
    // Sets the options through `choose` before ok(), which reads them. The action stays installed
    // in the test program, so a later call replaces it.
    void printWith(std::function<void(PrintMessageModel&)> choose)
    {
        t.dialogs.modelAction = [choose](DialogModel& model) {
            auto& print = static_cast<PrintMessageModel&>(model);
            choose(print);
            print.ok();
        };
        PrintBuffer(t.program);
    }
    std::string printFile() const { return ReadAll(t.file("WORK") / "print.txt"); }

    test::TestProgram t;
    RecordingPrintService service;
};

TEST_F(Printing, TheMessageAreaIsPrintedWholeInCodePage437AndSentAsUtf8)
{
    const std::string longLine(300, 'w');
    // The bytes C9 CD BB and 82 are box-drawing characters and an accented e in code page 437. The
    // line of 300 characters shows that nothing is wrapped or cut.
    t.area.setText("\xC9\xCD\xBB caf\x82\r\n" + longLine);
    printWith([](PrintMessageModel&) {});
    EXPECT_EQ(printFile(), "\xC9\xCD\xBB caf\x82\r\n" + longLine + "\r\n");
    ASSERT_EQ(service.jobs.size(), 1u);
    EXPECT_EQ(service.jobs[0].text, "╔═╗ café\r\n" + longLine + "\r\n");
    EXPECT_EQ(service.jobs[0].title, "Inkwagon");
    EXPECT_EQ(service.jobs[0].copies, 1);
    EXPECT_EQ(t.prompter.messages(), Strings { "Printed on office-laser as job 42." });
}

TEST_F(Printing, AnEmptyAreaIsOneEmptyLine)
{
    printWith([](PrintMessageModel&) {});
    EXPECT_EQ(printFile(), "\r\n");
}

TEST_F(Printing, TheOptionsChooseTheHeaderTheBodyAndTheCopies)
{
    t.area.setText("Body line");
    // The fields are padded with blanks, as in a message header of fixed widths; the CR LF
    // straight after "Welcome" below shows that the padding is not printed.
    t.program.header.field(HeaderField::from) = "ELSIE WAGONER            ";
    t.program.header.field(HeaderField::subject) = "Welcome                  ";
    printWith([](PrintMessageModel& m) {
        // Choosing the header alone leaves the body out, although with no option set the message
        // area is printed. To get both, both must be set.
        m.header = true;
        m.copiesText = "3";
    });
    const std::string headerOnly = printFile();
    EXPECT_NE(headerOnly.find("From    ELSIE WAGONER"), std::string::npos);
    EXPECT_NE(headerOnly.find("Subj    Welcome\r\n"), std::string::npos);
    EXPECT_EQ(headerOnly.find("Body line"), std::string::npos);
    EXPECT_EQ(service.jobs.back().copies, 3);
    EXPECT_EQ(t.prompter.messages().back(), "Printed on office-laser as job 42 (3 copies).");

    printWith([](PrintMessageModel& m) {
        m.header = true;
        m.body = true;
    });
    EXPECT_EQ(printFile().rfind(headerOnly, 0), 0u);
    // The first CR LF ends the header's last line and the second makes the empty line before the
    // body.
    EXPECT_NE(printFile().find("\r\n\r\nBody line\r\n"), std::string::npos);
}

TEST_F(Printing, ACopiesFieldOutOfRangeKeepsTheDialogOpen)
{
    // Two numbers outside the range, an empty field, a number with a letter behind it and a
    // negative one. Each is refused with one message, which makes the five counted below.
    for (const std::string text : { "0", "100", "", "2x", "-1" }) {
        PrintMessageModel model(t.program);
        model.copiesText = text;
        EXPECT_FALSE(model.ok()) << text;
        EXPECT_FALSE(model.accepted());
    }
    EXPECT_EQ(t.prompter.messages().size(), 5u);
}

TEST_F(Printing, CancelPrintsNothing)
{
    // With no action installed nobody presses OK, and that counts as cancelling. The print file is
    // missing afterwards, so it is not written before the dialog is accepted.
    PrintBuffer(t.program);
    EXPECT_EQ(t.dialogs.opened, Strings { "print message" });
    EXPECT_TRUE(service.jobs.empty());
    EXPECT_FALSE(std::filesystem::exists(t.file("WORK") / "print.txt"));
}

TEST_F(Printing, AFailureOfThePrintServiceIsToldWithItsReason)
{
    // The reason is put into the user's message word for word, so it has to read well after the
    // colon.
    service.outcome =
        PrintOutcome { false, "", 0, "no printer is set up on this system (No destinations added)." };
    printWith([](PrintMessageModel&) {});
    EXPECT_EQ(
        t.prompter.messages(),
        Strings {
            "The message was not printed: no printer is set up on this system (No destinations added)." });

    // A null printer is a valid state, meaning that there is no print service, and is reported
    // like any other failure.
    t.program.ports.printer = nullptr;
    printWith([](PrintMessageModel&) {});
    EXPECT_EQ(t.prompter.messages().back().rfind("The message was not printed: there is no print service", 0),
              0u);
}

TEST_F(Printing, TheEntireDatabaseIsEveryMessageAPageEach)
{
    const std::filesystem::path file = t.file("WORK") / "MESSAGES.DAT";
    test::RecordParts one;
    one.to = "JOHN";
    one.subject = "First";
    one.lines = { "one" };
    test::RecordParts two = one;
    two.to = "MARY";
    two.subject = "Second";
    two.lines = { "two" };
    test::WriteFile(file,
                    test::MakeFile("Produced by a board", { test::MakeRecord(one), test::MakeRecord(two) }));
    // The messages come from the loaded file. The message area is empty here, so "one" and "two"
    // cannot stem from it.
    t.program.lists.Loaded = LoadedFile { DatabaseRef::Inbox(), file };
    printWith([](PrintMessageModel& m) { m.entireDatabase = true; });
    const std::string printed = printFile();
    const size_t first = printed.find("Subj    First");
    // Finds the first form feed, which must lie between the two subjects.
    const size_t page = printed.find('\f');
    const size_t second = printed.find("Subj    Second");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(page, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, page);
    EXPECT_LT(page, second);
    // The form feed follows the last line of a message directly and the next header starts right
    // behind it.
    EXPECT_NE(printed.find("one\r\n\fDate"), std::string::npos) << printed;
    EXPECT_NE(printed.find("two\r\n"), std::string::npos);
}

} // namespace
} // namespace iw
