// Printing a message through the real CUPS print service to a scheduler of the test's own,
// whose queue writes what it is given into a file.

#include "accessories/Printing.h"
#include "accessories/PrivateCups.h"
#include "platform/print/CupsPrintService.h"
#include "program/Program.h"
#include "support/TestProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace iw {
namespace {
using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::string_view kQueue = "inkwagon-test";

// Joins the recording test program to the real CUPS service. A test must create its PrivateCups
// before it calls print, because that is what points the CUPS client at the private server.
struct PrintThroughCups : ::testing::Test {
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, and the test body is then not run.
        if (const std::string missing = test::PrivateCups::Missing(); !missing.empty()) {
            GTEST_SKIP() << "No CUPS to print to: " << missing << ".";
        }
        t.program.paths.WorkDir = t.file("WORK").string();
        std::filesystem::create_directory(t.file("WORK"));
        t.program.ports.printer = &service;
    }
    /// The message area's text through the Print Message dialog with `copies` copies.
    void print(std::string_view text, int copies)
    {
        t.area.setText(std::string(text));
        // The count is captured by value because the action is stored and called later, from
        // within PrintBuffer.
        t.dialogs.modelAction = [copies](DialogModel& model) {
            auto& print = static_cast<PrintMessageModel&>(model);
            print.copiesText = std::to_string(copies);
            print.ok();
        };
        PrintBuffer(t.program);
    }

    test::TestProgram t;
    CupsPrintService service;
};

TEST_F(PrintThroughCups, TheMessageReachesTheDefaultQueueAsUtf8TextForEachCopy)
{
    struct Case {
        int copies;
        const char* told;
    };
    for (const Case& c : { Case { 1, "." }, Case { 2, " (2 copies)." } }) {
        SCOPED_TRACE(c.copies);
        // Made anew in each round, so that the file left by the first job cannot be taken for the
        // output of the second.
        test::PrivateCups cups(std::string(kQueue), true);
        ASSERT_EQ(cups.problem(), "");
        t.prompter.clear();
        print("\xC9\xCD\xBB caf\x82\r\nsecond line", c.copies);

        ASSERT_EQ(t.prompter.messages().size(), 1u);
        const std::string told = t.prompter.messages()[0];
        // The job number is the scheduler's choice, so just the words before and after it are
        // compared.
        EXPECT_THAT(told, StartsWith("Printed on inkwagon-test as job ")) << cups.log();
        EXPECT_THAT(told, testing::EndsWith(c.told));
        // The message comes once the job is accepted; the backend writes afterwards, hence the
        // wait.
        const std::optional<std::string> printed = cups.waitForOutput(20s);
        ASSERT_TRUE(printed) << "the queue wrote nothing\n" << cups.log();
        std::string expected;
        // The backend appends the copies to one file. The closing CR LF is added in printing, as
        // the text given has none.
        for (int i = 0; i < c.copies; ++i) {
            expected += "╔═╗ café\r\nsecond line\r\n";
        }
        EXPECT_EQ(*printed, expected);
        // Can be read without a further wait: the backend writes the title before it renames the
        // output into place.
        EXPECT_EQ(cups.title(), "Inkwagon");
    }
}

TEST_F(PrintThroughCups, AQueueThatRefusesJobsIsReportedInCupsWords)
{
    test::PrivateCups cups(std::string(kQueue), false);
    ASSERT_EQ(cups.problem(), "");
    print("not to be printed", 1);

    ASSERT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_THAT(t.prompter.messages()[0],
                StartsWith("The message was not printed: inkwagon-test refused the job ("));
    // The reason in the brackets is the wording of CUPS itself.
    EXPECT_THAT(t.prompter.messages()[0], HasSubstr("not accepting jobs"));
    EXPECT_FALSE(cups.hasOutput());
}

} // namespace
} // namespace iw
