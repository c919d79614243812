// inkwagon-tool on a packet of a current board: the keys list adds, show as the reader shows a
// message (and --raw), and the mbox export read back by Python's mailbox module.

#include "tool/InkwagonTool.h"

#include "support/ExtensionFixtures.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"
#include "tool/MboxExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace iw {
namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool inside the test process. The arguments leave out the program name, and both output
// streams are caught as text, so a test can check what went to which.
ToolRun Tool(std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunInkwagonTool(args, out, err);
    return { status, out.str(), err.str() };
}

// Writes a new extension packet into a directory of its own before each test, so a test may delete
// or add files there without touching the next one.
class ExtensionsToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        packet = test::MakeExtensionPacket();
        test::WriteExtensionPacket(dir.path(), packet);
        messages = (dir.path() / "MESSAGES.DAT").string();
    }

    // Splits the output of "list" into lines, one JSON object per record. The status check is an
    // EXPECT, so after a failed run the lines still come back and the caller's own checks go on.
    std::vector<std::string> ListLines()
    {
        const ToolRun run = Tool({ "list", messages });
        EXPECT_EQ(run.status, kToolDone) << run.err;
        std::vector<std::string> lines;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // The enumerator is the index into the packet's offsets. The number comes back as text because
    // it serves both as the argument of "show" and as the expected "parent" value in the listing.
    std::string Offset(test::ExtensionRecord r) const
    {
        return std::to_string(packet.offsets[static_cast<size_t>(r)]);
    }

    test::TempDir dir;
    test::ExtensionPacket packet;
    std::string messages;
};

TEST_F(ExtensionsToolTest, ListAddsTheKeysThePacketGives)
{
    const std::vector<std::string> lines = ListLines();
    // The lambda below indexes the lines by enumerator, which relies on one line per record in
    // enumerator order. ASSERT stops the test here if the count is off, before an index could run
    // past the end.
    ASSERT_EQ(lines.size(), static_cast<size_t>(test::ext_record_count));
    const auto has = [&](test::ExtensionRecord r, const std::string& part) {
        EXPECT_NE(lines[static_cast<size_t>(r)].find(part), std::string::npos)
            << lines[static_cast<size_t>(r)];
    };
    has(test::ext_root, R"("from_full": "Alexander Maximilian Longname-Smithson")");
    has(test::ext_root, R"("message_id": "<1@test>")");
    has(test::ext_root, R"("when_written": "20260102030405-0500 40ec")");
    // The closing brace is part of the expected text, which pins "kind" and "parent" as the last
    // keys. A record that answers nothing has a null parent.
    has(test::ext_root, R"("kind": "message", "parent": null})");
    has(test::ext_utf8_reply, R"("in_reply_to": "<1@test>")");
    has(test::ext_utf8_reply, R"("utf8": true)");
    // A parent is given as the offset of the parent's record, the same number that "offset" holds
    // on that record's own line.
    has(test::ext_utf8_reply, "\"parent\": " + Offset(test::ext_root) + "}");
    has(test::ext_qwke, R"("to_full": "Somebody With A Very Long Name Indeed")");
    has(test::ext_poll, R"("kind": "poll")");
    has(test::ext_vote, R"("kind": "vote")");
    has(test::ext_by_reference, "\"parent\": " + Offset(test::ext_qwke) + "}");
    // The keys of every packet stay as they were, first.
    EXPECT_EQ(lines[0].rfind("{\"offset\": 128, \"blocks\": 2, \"conference\": 0, \"status\": \"\"", 0), 0U);
}

TEST_F(ExtensionsToolTest, APacketWithoutSideFilesListsAsBefore)
{
    // MESSAGES.DAT stays, so the listing still has its records; only the files beside it that
    // supply the added keys are gone.
    std::filesystem::remove(dir.path() / "HEADERS.DAT");
    std::filesystem::remove(dir.path() / "VOTING.DAT");
    for (const std::string& line : ListLines()) {
        EXPECT_EQ(line.find("\"kind\""), std::string::npos) << line;
    }
}

TEST_F(ExtensionsToolTest, ShowPrintsTheTextAsTheReaderShowsItAndRawTheBytes)
{
    EXPECT_EQ(Tool({ "show", messages, Offset(test::ext_qwke) }).out, "Text of the QWKE message.\n");
    EXPECT_EQ(Tool({ "show", messages, Offset(test::ext_utf8_reply) }).out, "Grüße aus Köln\nZweite Zeile\n");
    // EF BF BD is U+FFFD in UTF-8. It stands in for the undecodable part of the text, while the
    // "(" after it is kept.
    EXPECT_EQ(Tool({ "show", messages, Offset(test::ext_damaged) }).out, "Bad \xEF\xBF\xBD( bytes\n");
    EXPECT_NE(Tool({ "show", messages, Offset(test::ext_poll) }).out.find("2. emacs  (1 vote)\n"),
              std::string::npos);
    const ToolRun raw = Tool({ "show", messages, Offset(test::ext_qwke), "--raw" });
    // The "To: " line is four characters and the name 37, which makes 41. Without --raw the same
    // record shows only its text, as the first check of this test demands.
    EXPECT_EQ(raw.out.substr(0, 41), "To: Somebody With A Very Long Name Indeed");
    // Raw output is made of whole 128-byte blocks, so no line end may be added after the body.
    EXPECT_EQ(raw.out.size() % 128, 0U);
    EXPECT_EQ(Tool({ "show", messages, Offset(test::ext_qwke), "--bytes" }).status, kToolUsageError);
}

TEST_F(ExtensionsToolTest, TheMboxExportOpensInPythonsMailboxModule)
{
    // The command fails both when python3 is absent and when the module cannot be imported. Either
    // way the test is skipped, not failed.
    if (std::system("python3 -c 'import mailbox' 2>/dev/null") != 0) {
        GTEST_SKIP() << "python3 with its mailbox module is not installed";
    }
    const std::filesystem::path mbox = dir.path() / "out.mbox";
    const ToolRun run = Tool({ "export", messages, "--mbox", mbox.string() });
    ASSERT_EQ(run.status, kToolDone) << run.err;
    const std::filesystem::path script = dir.path() / "check.py";
    // The stream is a temporary that is destroyed at the end of this statement, so the script is
    // flushed and closed before python3 reads it.
    std::ofstream(script) << R"PY(
import mailbox, sys
from email.header import decode_header, make_header
box = mailbox.mbox(sys.argv[1])
msgs = list(box)
def h(m, k):
    return str(make_header(decode_header(m[k]))) if m[k] is not None else None
assert len(msgs) == 8, len(msgs)
root = msgs[0]
assert h(root, 'From').startswith('"Alexander Maximilian Longname-Smithson"'), h(root, 'From')
assert h(root, 'Subject') == 'Threads of the long kind in QWK packets', h(root, 'Subject')
assert root['Message-ID'] == '<1@test>', root['Message-ID']
assert root['Date'] == 'Fri, 2 Jan 2026 03:04:05 -0500', root['Date']
assert root['Organization'] == 'The Test Board'
reply = msgs[1]
assert reply['In-Reply-To'] == '<1@test>'
assert h(reply, 'To').startswith('"Alexander Maximilian Longname-Smithson"'), h(reply, 'To')
body = reply.get_payload(decode=True).decode('utf-8')
assert body.startswith('Grüße aus Köln\nZweite Zeile\n'), repr(body)
qwke = msgs[2]
assert h(qwke, 'Subject') == 'A QWKE subject that is longer than 25', h(qwke, 'Subject')
assert qwke.get_payload(decode=True).decode('utf-8').startswith('Text of the QWKE message.')
assert 'Poll: Best editor?' in msgs[3].get_payload(decode=True).decode('utf-8')
damaged = msgs[5]
assert h(damaged, 'Subject') == 'Damaged extras \ufffd( with a bad sequence', h(damaged, 'Subject')
print('ok')
)PY";
    const std::string command = "python3 " + script.string() + " " + mbox.string();
    // An assert that does not hold ends python3 with a non-zero status, which system passes on
    // here.
    EXPECT_EQ(std::system(command.c_str()), 0) << "the mbox check failed";
}

TEST(MboxMessage, HeadersFromTheHeaderBlockWhenThePacketGivesNothingMoreAndQuotedFromLines)
{
    test::RecordParts parts;
    parts.from = "J\x81rgen";
    parts.subject = "Caf\x82 talk";
    // The first 128 bytes are the header block alone; the body is handed to MboxMessage
    // separately.
    const std::string block = test::MakeRecord(parts).substr(0, 128);
    const std::string m = MboxMessage(block, MessageExtras {}, "From the start\n>From a quote\nplain\n");
    // In code page 437 the byte 0x81 is "ü". The address cannot carry it and gets "_" instead,
    // whereas the From header below keeps the real name as an encoded word. The one-digit day is
    // padded with a blank.
    EXPECT_EQ(m.rfind("From J_rgen@qwk.invalid Mon Mar  7 09:05:00 1994\n", 0), 0U) << m;
    EXPECT_NE(m.find("\nFrom: =?UTF-8?B?SsO8cmdlbg==?= <J_rgen@qwk.invalid>\n"), std::string::npos) << m;
    EXPECT_NE(m.find("\nSubject: =?UTF-8?B?Q2Fmw6kgdGFsaw==?=\n"), std::string::npos) << m;
    EXPECT_NE(m.find("\nDate: Mon, 7 Mar 1994 09:05:00 +0000\n"), std::string::npos) << m;
    // A body line that begins with "From " would read as the start of a new message, so it gets a
    // ">". A line already quoted gets one more, which lets a reader take off exactly one and
    // recover the text.
    EXPECT_NE(m.find("\n\n>From the start\n>>From a quote\nplain\n"), std::string::npos) << m;

    MessageExtras damaged;
    // Year 0, the first of January, midnight, with a zone far outside the real range. The test
    // asks only that a Date header is still written, not what it says.
    damaged.WhenWritten = "00000101000000+9999";
    const std::string d = MboxMessage(block, damaged, "");
    EXPECT_NE(d.find("\nDate: "), std::string::npos) << "a date of the year 0 is still a date";
}

} // namespace
} // namespace iw
