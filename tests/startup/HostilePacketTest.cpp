// Hostile and damaged packets opened end to end: the packet manager chooses the packet, the
// menu command unpacks it, reads its control file, loads the INBOX and shows the first
// message; then every message is shown and a reply is written and exported. Each packet must
// give a plain message or the documented behaviour, in bounded time, and write nothing outside
// the WORK, REP and BACKUPS directories.

#include "accessories/TextViewers.h"
#include "platform/Files.h"
#include "program/Program.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "startup/ControlFile.h"
#include "startup/HostilePackets.h"
#include "startup/ReplyPacket.h"
#include "startup/Unarchiver.h"
#include "store/LoadDatabase.h"
#include "store/OutboxWriter.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace iw {
namespace {

namespace fs = std::filesystem;
namespace hostile = test::hostile;
using Strings = std::vector<std::string>;

/// Every entry under `root` by its relative path: a folder, a file with its bytes, a link with
/// its target, or another kind of entry. Links are not followed. Entries under `skipped`
/// (relative paths) are left out, with what they hold.
std::map<std::string, std::string> Snapshot(const fs::path& root, const std::vector<fs::path>& skipped = {})
{
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(root);
        if (std::find(skipped.begin(), skipped.end(), relative) != skipped.end()) {
            it.disable_recursion_pending();
            continue;
        }
        const fs::file_status status = it->symlink_status();
        std::string& entry = entries[relative.string()];
        if (fs::is_symlink(status)) {
            entry = "link to " + fs::read_symlink(it->path()).string();
        } else if (fs::is_directory(status)) {
            entry = "folder";
        } else if (fs::is_regular_file(status)) {
            entry = "file: " + ReadWholeFile(it->path());
        } else {
            entry = "special entry";
        }
    }
    return entries;
}

/// A start-up directory with its working directories, a folder database and another board's
/// OUTBOX, beside an "outside" folder that the packets aim at. Before the packet, a folder was
/// open and no board is known.
struct HostileProgram : test::TestProgram {
    const fs::path root = dir.path();
    const fs::path start = root / "start";
    const fs::path outside = root / "outside";
    const std::string folder = test::MakeFile("My Stuff", { hostile::GoodRecord(7) });
    const std::string otherOutbox = test::MakeFile("OTHERBBS", { hostile::GoodRecord(8) });

    HostileProgram()
    {
        program.settings.StartupDir = start.string();
        program.paths.QwkDir = (start / "QWK").string();
        program.paths.RepDir = (start / "REP").string();
        program.paths.WorkDir = (start / "WORK").string();
        program.paths.BackupsDir = (start / "BACKUPS").string();
        program.paths.DatabaseDir = (start / "DATABASE").string();
        test::WriteFile(start / "iw.tag", "Sent from my wagon\r\n");
        test::WriteFile(start / "MY_STUFF.DB", folder);
        test::WriteFile(start / "WORK" / "OTHERBBS.MSG", otherOutbox);
        test::WriteFile(outside / hostile::kOutsideTarget, "a file outside");
        fs::create_directories(start / "REP");
        fs::create_directories(start / "BACKUPS");
        program.settings.DatabaseKind = DatabaseType::folder;
        program.settings.DatabaseFile = "MY_STUFF.DB";
    }

    /// Everything but the WORK, REP and BACKUPS directories.
    std::map<std::string, std::string> protectedFiles() const
    {
        return Snapshot(root, { "start/WORK", "start/REP", "start/BACKUPS" });
    }
};

/// A message box text expected: exactly, or only its beginning.
struct Told {
    std::string text;
    bool prefixOnly = false;
};

struct HostileCase {
    const char* name;
    /// The messages OpenPacket shows, in order.
    std::vector<Told> told;
    /// Whether the packet became the INBOX; when not, what was open stays open.
    bool opened;
    int32_t messageCount = 0;
    /// The OUTBOX a reply goes to; empty when replies are refused with `replyRefusal`.
    std::string replyFile {};
    std::string replyRefusal {};
    /// Further checks on the program afterwards.
    void (*check)(HostileProgram&) = nullptr;
};

std::string PacketName(const HostileCase& c)
{
    return std::string(c.name) + ".qwk";
}

const std::string kDamaged(kDamagedHeaderText);

std::string DamagedControl(std::string_view damage)
{
    return std::string(kDamagedControlFile) + std::string(damage);
}

std::string UnusableId(std::string_view reason)
{
    return std::string(kUnusableBoardIdMessage) + ": " + std::string(reason);
}

std::string NotAPacket(const char* name, std::string_view missing)
{
    return std::string(name) + ".qwk was unpacked, but it holds no " + std::string(missing) +
           ". It is not a QWK packet.";
}

std::string Refused(const char* name, std::string_view why)
{
    return std::string(name) + ".qwk " + std::string(why) + "; it was not unpacked.";
}

void CheckZeroBytes(HostileProgram& t)
{
    // The message to ALL is read first; the zero bytes of a body show as blanks, after the
    // warning, each time such a message is shown.
    EXPECT_EQ(t.program.run.ReadingList, ReadingListKind::to_all);
    EXPECT_EQ(t.area.text(), " starts with a zero\r\n");
    ChooseMessageEntry(t.program, 0);
    EXPECT_EQ(t.area.text(), "a b\r\nafter\r\n");
    const Strings told = t.prompter.messages();
    EXPECT_EQ(std::count(told.begin(), told.end(), std::string(kNullBytesWarning)), 2);
    // Header texts end at their first zero byte, as every text in memory does.
    EXPECT_EQ(t.program.lists.MessageList.entries(),
              (Strings { " > JO : ", "SYSOP  > ALL  : Hello" + std::string(20, ' ') }));
}

void CheckBodyWithoutLineEnd(HostileProgram& t)
{
    // A body without a line end holds no line to show.
    EXPECT_EQ(t.area.text(), "");
    EXPECT_EQ(t.program.lists.OffsetList, (std::vector<int64_t> { 128 }));
}

void CheckTenThousandConferences(HostileProgram& t)
{
    EXPECT_EQ(t.program.run.LastConferenceIndex, 9999);
    EXPECT_EQ(t.program.conferences.numbers.size(), 10000u);
    EXPECT_EQ(t.program.lists.ConferenceList.entries(),
              (Strings { "Conference 0 - 0", "Conference 5000 - 5000", "Conference 9999 - 9999" }));
}

void CheckFullWidthNames(HostileProgram& t)
{
    EXPECT_EQ(
        t.program.lists.MessageList.entries(),
        (Strings { std::string(25, 'F') + " > " + std::string(25, 'T') + " : " + std::string(25, 'S') }));
}

void CheckHostileNames(HostileProgram& t)
{
    // Each refused entry is named with its reason; entries merely unused (in a folder of the
    // archive, a second CONTROL.DAT) are not. The plain files are there, the first CONTROL.DAT
    // is the one read.
    EXPECT_EQ(t.prompter.messages(),
              (Strings { "Some entries of hostile_names_zip.qwk were not unpacked, for safety:\r\n"
                         "../EVIL1.TXT: its path leads out of the folder\r\n"
                         "../../outside/EVIL2.TXT: its path leads out of the folder\r\n"
                         "a/../../EVIL3.TXT: its path leads out of the folder\r\n" +
                             (t.outside / "ABSOLUTE.TXT").string() +
                             ": its path is absolute\r\n"
                             "../EVIL4.TXT: its path leads out of the folder\r\n"
                             "WELCOME.TXT: it is a link\r\n"
                             "LINKDIR: it is a link",
                         // the refused link leaves the packet without a welcome screen
                         "No welcome file found!" }));
    EXPECT_EQ(ReadWholeFile(t.start / "WORK" / "GOODBYE.TXT"), "Bye for now");
    EXPECT_EQ(t.program.settings.PacketInfo[PacketInfoTexts::packet_id], "0,HOSTILE");
    EXPECT_FALSE(EntryExists(t.start / "WORK" / "WELCOME.TXT"));
    EXPECT_FALSE(EntryExists(t.start / "WORK" / "LINKDIR"));
}

const std::vector<HostileCase>& Cases()
{
    static const std::vector<HostileCase> cases {
        { "truncated_messages", { { kDamaged } }, true, 2, "HOSTILE.MSG" },
        { "messages_shorter_than_a_block", {}, true, 0, "HOSTILE.MSG" },
        { "empty_messages", {}, true, 0, "HOSTILE.MSG" },
        { "block_count_past_the_end", { { kDamaged } }, true, 2, "HOSTILE.MSG" },
        { "runs_of_damaged_blocks", { { kDamaged }, { kDamaged } }, true, 3, "HOSTILE.MSG" },
        { "zero_bytes", { { std::string(kNullBytesWarning) } }, true, 2, "HOSTILE.MSG", {}, CheckZeroBytes },
        { "body_without_line_end", {}, true, 1, "HOSTILE.MSG", {}, CheckBodyWithoutLineEnd },
        { "control_ends_after_line_3",
          { { DamagedControl("the file ends after line 3, before the number of conferences on line 11.") } },
          true,
          1,
          {},
          UnusableId("the packet gives no board id.") },
        { "line_11_of_text",
          { { DamagedControl("line 11 should hold the number of conferences.") } },
          true,
          1,
          "TEXTBBS.MSG" },
        { "ten_thousand_conferences", {}, true, 3, "BIGBBS.MSG", {}, CheckTenThousandConferences },
        { "full_width_names", {}, true, 1, "HOSTILE.MSG", {}, CheckFullWidthNames },
        { "hostile_names_zip",
          { { "Some entries of hostile_names_zip.qwk were not unpacked, for safety:\r\n", true } },
          true,
          1,
          "HOSTILE.MSG",
          {},
          CheckHostileNames },
        { "hostile_links_tar", { { NotAPacket("hostile_links_tar", "MESSAGES.DAT") } }, false },
        { "bomb_of_two_gibibytes",
          { { Refused("bomb_of_two_gibibytes", "would unpack to more than 1 GiB") } },
          false },
        { "bomb_with_a_lying_header",
          { { Refused("bomb_with_a_lying_header", "would unpack to more than 1000 times its own size") } },
          false },
        { "too_many_files", { { Refused("too_many_files", "holds more than 4096 files") } }, false },
        { "no_messages_file", { { NotAPacket("no_messages_file", "MESSAGES.DAT") } }, false },
        { "truncated_archive",
          { { "truncated_archive.qwk is damaged and could not be unpacked (", true } },
          false },
        { "bbs_id_dot_dot", {}, true, 1, {}, UnusableId("the packet's board id begins with \".\".") },
        { "bbs_id_parent_path", {}, true, 1, {}, UnusableId("the packet's board id begins with \".\".") },
        { "bbs_id_with_slash",
          {},
          true,
          1,
          {},
          UnusableId(
              "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and \".\".") },
        { "bbs_id_with_zero_byte",
          {},
          true,
          1,
          {},
          UnusableId(
              "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and \".\".") },
    };
    return cases;
}

void ExpectTold(const Strings& shown, const std::vector<Told>& told)
{
    ASSERT_EQ(shown.size(), told.size()) << ::testing::PrintToString(shown);
    for (size_t i = 0; i < told.size(); ++i) {
        if (told[i].prefixOnly) {
            EXPECT_EQ(shown[i].rfind(told[i].text, 0), 0u) << shown[i];
        } else {
            EXPECT_EQ(shown[i], told[i].text);
        }
    }
}

class HostilePacketTest : public ::testing::TestWithParam<hostile::CatalogueEntry> {};

TEST_P(HostilePacketTest, OpensWithAPlainMessageAndWritesOnlyInsideItsDirectories)
{
    const hostile::CatalogueEntry& entry = GetParam();
    const auto found = std::find_if(Cases().begin(), Cases().end(),
                                    [&](const HostileCase& c) { return std::string(c.name) == entry.name; });
    ASSERT_NE(found, Cases().end()) << "no expectation for " << entry.name;
    const HostileCase& c = *found;

    HostileProgram t;
    test::WriteFile(t.start / "QWK" / PacketName(c), entry.build(t.outside));
    const auto protectedBefore = t.protectedFiles();
    t.dialogs.choosePacket(0);

    const auto began = std::chrono::steady_clock::now();
    OpenPacket(t.program);
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_LT(took, std::chrono::seconds(30));

    // An opened packet without a welcome screen says so first of all it shows; the rest is what
    // the packet's damage makes the program say.
    Strings shown = t.prompter.messages();
    const bool welcomeMissing = c.opened && FindScreenFile(t.program, "welcome.*").empty() &&
                                FindEntry(t.start / "WORK", "control.dat").has_value();
    const auto welcome = std::find(shown.begin(), shown.end(), std::string(kNoWelcomeFile));
    EXPECT_EQ(welcome != shown.end(), welcomeMissing) << ::testing::PrintToString(shown);
    if (welcome != shown.end()) {
        shown.erase(welcome);
    }
    ExpectTold(shown, c.told);
    for (const test::Question& q : t.prompter.asked()) {
        EXPECT_EQ(q.caption, "Inkwagon");
    }
    if (c.opened) {
        EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::inbox);
        EXPECT_EQ(t.program.settings.DatabaseFile, "MESSAGES.DAT");
        EXPECT_EQ(t.program.run.MessageCount, c.messageCount);
        EXPECT_EQ(t.program.lists.OffsetList.size(), static_cast<size_t>(c.messageCount));
        EXPECT_EQ(t.dialogs.opened, (Strings { "packet info" }));
    } else {
        EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::folder);
        EXPECT_EQ(t.program.settings.DatabaseFile, "MY_STUFF.DB");
        EXPECT_TRUE(t.dialogs.opened.empty());
    }
    if (c.check != nullptr) {
        c.check(t);
    }

    // Every message of the lists shows, whatever its bytes.
    for (int i = 0; i < t.program.lists.MessageList.size(); ++i) {
        ChooseMessageEntry(t.program, i);
    }

    // A reply: written to the board's OUTBOX inside WORK and exported into REP, or refused.
    t.prompter.clear();
    t.area.setText("A reply\r\n");
    const bool written = WriteToOutbox(t.program);
    EXPECT_EQ(written, !c.replyFile.empty());
    if (written) {
        EXPECT_TRUE(fs::is_regular_file(t.start / "WORK" / c.replyFile));
        EXPECT_TRUE(ExportReplyPacket(t.program));
        EXPECT_TRUE(t.prompter.messages().empty()) << ::testing::PrintToString(t.prompter.messages());
    } else {
        const std::string refusal = c.opened ? c.replyRefusal : std::string(kNoBoardMessage);
        EXPECT_EQ(t.prompter.messages(), (Strings { refusal }));
    }

    // Nothing outside WORK, REP and BACKUPS changed: not the start-up directory, its folder
    // database, the packet, nor the outside folder. The other board's OUTBOX is as it was.
    EXPECT_EQ(t.protectedFiles(), protectedBefore);
    EXPECT_EQ(ReadWholeFile(t.start / "MY_STUFF.DB"), t.folder);
    EXPECT_EQ(ReadWholeFile(t.start / "WORK" / "OTHERBBS.MSG"), t.otherOutbox);
    // WORK holds plain files only: no link, device or folder came from the packet, and no
    // private folder of the unpacking is left.
    for (const auto& [path, what] : Snapshot(t.start / "WORK")) {
        EXPECT_EQ(what.rfind("file: ", 0), 0u) << path << " is " << what.substr(0, 40);
    }
    for (const auto& [path, what] : Snapshot(t.start / "REP")) {
        EXPECT_EQ(what.rfind("file: ", 0), 0u) << path << " is " << what.substr(0, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Packets, HostilePacketTest, ::testing::ValuesIn(hostile::Catalogue()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostilePacketCatalogue, EveryExpectationHasItsPacket)
{
    for (const HostileCase& c : Cases()) {
        const auto& all = hostile::Catalogue();
        EXPECT_NE(
            std::find_if(all.begin(), all.end(),
                         [&](const hostile::CatalogueEntry& e) { return std::string(e.name) == c.name; }),
            all.end())
            << c.name;
    }
}

} // namespace
} // namespace iw
