// Crash safety of the program's writes: a child process deletes messages from a folder
// database, appends messages to the OUTBOX and saves the settings, over and over, until it is
// killed (SIGKILL) at a random moment. After every kill each file must be whole: the database
// and its backup one of the states the deletes go through, the OUTBOX whole records only, and
// iw.cfg and iw.pth one of the images that were saved.

#include "platform/Files.h"
#include "program/Program.h"
#include "reader/DeleteMessage.h"
#include "reader/Navigation.h"
#include "shell/Settings.h"
#include "shell/SettingsFile.h"
#include "store/DatabaseFiles.h"
#include "store/OutboxWriter.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <new>
#include <random>
#include <regex>
#include <set>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace iw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 250;
constexpr int kMostRounds = 200;
constexpr auto kTimeBudget = std::chrono::seconds(20);
/// The child's settings and messages cycle through this many variants.
constexpr int kVariants = 16;
/// Below this many records the parent puts the first database back between rounds.
constexpr int kFewestRecords = 40;

const std::string kDatabase = "CRASH.DB";
const std::string kBackup = "CRASH.bak";
const std::string kOutbox = "CRASHBBS.MSG";

/// The records of the folder database: bodies of 1 to 15 blocks, a few hundred KB in all.
std::vector<std::string> FolderRecords()
{
    std::vector<std::string> records;
    for (int i = 0; i < kRecords; ++i) {
        test::RecordParts parts;
        parts.subject = "Record " + std::to_string(i);
        const int blocks = (i * 7) % 15 + 1;
        for (int b = 0; b < blocks; ++b) {
            parts.lines.push_back(std::to_string(i) + ":" + std::string(120, static_cast<char>('a' + b)));
        }
        records.push_back(test::MakeRecord(parts));
    }
    return records;
}

/// The database after `deleted` deletes of the message shown (the first of all messages, as a
/// folder is read from its first message): its name block and the records from `deleted` on.
std::string DatabaseState(const std::vector<std::string>& records, size_t deleted)
{
    std::string file = test::MakeFirstBlock("Crash Test");
    for (size_t i = deleted; i < records.size(); ++i) {
        file += records[i];
    }
    return file;
}

CurrentHeader OutboxHeader()
{
    CurrentHeader h;
    h.field(HeaderField::status) = " ";
    h.field(HeaderField::to) = "ALL" + std::string(22, ' ');
    h.field(HeaderField::from) = "CRASH TESTER" + std::string(13, ' ');
    h.field(HeaderField::subject) = "Still here" + std::string(15, ' ');
    h.field(HeaderField::password) = std::string(12, ' ');
    h.field(HeaderField::reference) = std::string(8, ' ');
    h.field(HeaderField::active_flag) = "\xE1";
    return h;
}

/// Variant `v` of the message written: more lines for higher variants, so records differ in
/// length too.
std::string OutboxText(int v)
{
    std::string text;
    for (int line = 0; line <= v; ++line) {
        text += "Message variant " + std::to_string(v) + ", line " + std::to_string(line) + "\r\n";
    }
    return text;
}

/// The program's state before a round, and settings variant `v` (0 is the one before any save).
void SetState(Program& program, const fs::path& start, int v)
{
    SettingsRecord settings;
    settings.StartupDir = start.string();
    settings.DatabaseKind = DatabaseType::folder;
    settings.DatabaseFile = kDatabase;
    settings.PacketInfo[PacketInfoTexts::packet_id] = "0,CRASHBBS";
    settings.Window = WindowRect { 10 * v, 20, 640, 480 };
    settings.Tagline = "Variant " + std::to_string(v);
    program.settings = settings;
    Paths paths = DefaultPathsFor(start.string());
    paths.TerminalCommand = "TELIX /v" + std::to_string(v);
    program.paths = paths;
    program.header = OutboxHeader();
    program.run.CurrentConference = 0;
}

struct Images {
    std::string settings;
    std::string paths;
};

Images ImagesOf(const Program& program)
{
    std::vector<int> replaced;
    const StoredPathSlots stored = StorePaths(program.paths, program.settings.StartupDir, replaced);
    return { EncodeSettingsFile(program.settings, program.header, stored), EncodePathsFile(stored) };
}

/// What the child does: shared with the parent through an anonymous shared mapping.
struct Progress {
    std::atomic<int> phase { 0 }; ///< 1 deleting, 2 appending, 3 saving the settings
    std::atomic<int> iterations { 0 };
};

/// The child's loop, beginning with write `first` (0 delete, 1 append, 2 save) so that each
/// of the three is as often the one under way when an early kill falls; never returns. Ends
/// the process with status 3 when something throws.
[[noreturn]] void RunChild(test::TestProgram& t, const fs::path& start, Progress& progress, int first,
                           int ready)
{
    try {
        Program& program = t.program;
        SetState(program, start, 0);
        LoadCurrentDatabase(program);
        const char byte = 1;
        if (::write(ready, &byte, 1) != 1) {
            ::_exit(4);
        }
        for (int step = first;; ++step) {
            const int v = (step / 3) % kVariants + 1;
            switch (step % 3) {
            case 0:
                progress.phase = 1;
                if (program.run.MessageCount > 1) {
                    t.prompter.answer(Answer::yes);
                    DeleteShownMessage(program);
                }
                break;
            case 1:
                progress.phase = 2;
                t.area.setText(OutboxText(v));
                program.header = OutboxHeader();
                program.run.CurrentConference = 0;
                WriteToOutbox(program);
                break;
            default:
                progress.phase = 3;
                SetState(program, start, v);
                SaveSettings(program);
                progress.iterations.fetch_add(1);
                t.prompter.clear();
                t.sound.played.clear();
                break;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child: %s\n", e.what());
    }
    ::_exit(3);
}

/// The records of `file` after its first block, each matched against `allowed`; gives how many,
/// or -1 (with a test failure) when the file is not whole records of those.
int CountWholeRecords(const std::string& file, const std::vector<std::string>& allowed, int round)
{
    if (file.size() % 128 != 0 || file.size() < 128) {
        ADD_FAILURE() << "round " << round << ": the OUTBOX is " << file.size() << " bytes";
        return -1;
    }
    if (file.substr(0, 128) != test::MakeFirstBlock("CRASHBBS")) {
        ADD_FAILURE() << "round " << round << ": the OUTBOX's first block is damaged";
        return -1;
    }
    int count = 0;
    for (size_t at = 128; at < file.size(); ++count) {
        const auto match = std::find_if(allowed.begin(), allowed.end(), [&](const std::string& r) {
            return at + r.size() <= file.size() && file.compare(at, r.size(), r) == 0;
        });
        if (match == allowed.end()) {
            ADD_FAILURE() << "round " << round << ": the OUTBOX holds no whole record at offset " << at;
            return -1;
        }
        at += match->size();
    }
    return count;
}

std::optional<std::string> ReadIfPresent(const fs::path& path)
{
    if (!EntryExists(path)) {
        return std::nullopt;
    }
    return ReadWholeFile(path);
}

TEST(CrashSafety, EveryFileIsTheOldOrTheNewOneAfterAKillAtAnyMoment)
{
    test::TestProgram t;
    const fs::path start = t.dir.path();
    const fs::path work = start / "WORK";
    fs::create_directories(work);
    const std::vector<std::string> records = FolderRecords();

    // The images the child can save, and the records it can append, made the same way without
    // being killed (the records in a scratch copy of the program).
    std::vector<Images> images;
    std::vector<std::string> outboxRecords;
    {
        test::TestProgram scratch;
        fs::create_directories(scratch.dir.path() / "WORK");
        for (int v = 0; v <= kVariants; ++v) {
            SetState(t.program, start, v);
            images.push_back(ImagesOf(t.program));
            SetState(scratch.program, scratch.dir.path(), v);
            scratch.area.setText(OutboxText(v));
            const fs::path outbox = scratch.dir.path() / "WORK" / kOutbox;
            const size_t before = EntryExists(outbox) ? fs::file_size(outbox) : 128;
            ASSERT_TRUE(WriteToOutbox(scratch.program));
            outboxRecords.push_back(ReadWholeFile(outbox).substr(before));
        }
    }
    const auto isImage = [&](const std::string& bytes, std::string Images::*which) {
        return std::any_of(images.begin(), images.end(), [&](const Images& i) { return i.*which == bytes; });
    };
    std::map<size_t, size_t> stateBySize; // file size -> deletes done
    for (size_t k = 0; k <= records.size(); ++k) {
        stateBySize[DatabaseState(records, k).size()] = k;
    }

    // The files before the first round.
    test::WriteFile(start / kDatabase, DatabaseState(records, 0));
    test::WriteFile(start / "iw.cfg", images[0].settings);
    test::WriteFile(start / "iw.pth", images[0].paths);
    size_t deleted = 0;
    int outboxCount = 0;

    void* shared =
        ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    Progress* progress = new (shared) Progress;

    const unsigned seed = std::random_device {}();
    std::mt19937 random(seed);
    // Delays from 1 microsecond to 20 milliseconds, evenly spread over their logarithm, so that
    // kills fall early and late in the loop alike.
    std::uniform_real_distribution<double> logDelay(0.0, std::log(20000.0));
    std::map<int, int> killsInPhase;
    int rounds = 0;
    int resets = 0;
    long loops = 0;         // loops of the three writes the children finished
    size_t deletesSeen = 0; // deletes found done after the kills
    const auto began = Clock::now();

    for (; rounds < kMostRounds && Clock::now() - began < kTimeBudget; ++rounds) {
        if (records.size() - deleted < kFewestRecords) {
            test::WriteFile(start / kDatabase, DatabaseState(records, 0));
            fs::remove(start / kBackup);
            deleted = 0;
            ++resets;
        }
        progress->phase = 0;
        progress->iterations = 0;
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            RunChild(t, start, *progress, rounds % 3, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char byte = 0;
        const bool ready = ::read(pipeFds[0], &byte, 1) == 1;
        ::close(pipeFds[0]);
        if (ready) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<long>(std::exp(logDelay(random)))));
        }
        const int phase = progress->phase.load();
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(ready) << "the child ended before it was ready";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << rounds << ": the child ended by itself, status " << status;
        ++killsInPhase[phase];
        loops += progress->iterations.load();

        // The database: a state the deletes go through, never an earlier one than before.
        const std::string database = ReadWholeFile(start / kDatabase);
        const auto state = stateBySize.find(database.size());
        ASSERT_TRUE(state != stateBySize.end() && database == DatabaseState(records, state->second))
            << "round " << rounds << ": the database is not whole (" << database.size() << " bytes)";
        ASSERT_GE(state->second, deleted) << "round " << rounds << ": the database went back";
        deletesSeen += state->second - deleted;
        deleted = state->second;
        // The backup: none, or the database before the last delete, or (made, not yet
        // replaced) the database as it is.
        if (const std::optional<std::string> backup = ReadIfPresent(start / kBackup)) {
            const bool before = deleted > 0 && *backup == DatabaseState(records, deleted - 1);
            ASSERT_TRUE(before || *backup == database)
                << "round " << rounds << ": the backup is not a whole earlier database";
        }

        // The OUTBOX: whole records only, none lost.
        if (const std::optional<std::string> outbox = ReadIfPresent(work / kOutbox)) {
            const int count = CountWholeRecords(*outbox, outboxRecords, rounds);
            ASSERT_GE(count, outboxCount) << "round " << rounds << ": records were lost";
            outboxCount = count;
        } else {
            ASSERT_EQ(outboxCount, 0) << "round " << rounds << ": the OUTBOX is gone";
        }

        // The settings files: exactly one of the images saved.
        const std::string cfg = ReadWholeFile(start / "iw.cfg");
        const std::string pth = ReadWholeFile(start / "iw.pth");
        ASSERT_EQ(cfg.size(), kSettingsFileSize) << "round " << rounds;
        ASSERT_EQ(pth.size(), kPathsFileSize) << "round " << rounds;
        ASSERT_TRUE(isImage(cfg, &Images::settings)) << "round " << rounds << ": iw.cfg is a mix";
        ASSERT_TRUE(isImage(pth, &Images::paths)) << "round " << rounds << ": iw.pth is a mix";
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);

    // What a kill may leave beside the files: the database's temp.xdb and the temporary files of
    // the whole-file writes. Nothing else.
    const std::regex leftover(R"((temp\.xdb|iw\.(cfg|pth)\.tmp|CRASHBBS\.MSG\.tmp))");
    const std::set<std::string> expected { kDatabase, kBackup, "iw.cfg", "iw.pth", "WORK", kOutbox };
    int leftovers = 0;
    for (const fs::path& dir : { start, work }) {
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (std::regex_match(name, leftover)) {
                ++leftovers;
            } else {
                EXPECT_TRUE(expected.contains(name)) << "unexpected file " << e.path();
            }
        }
    }

    std::cout << "[ crash    ] " << rounds << " rounds in " << took.count() << " ms (seed " << seed << "), "
              << loops << " settings saves finished; kills while deleting " << killsInPhase[1]
              << ", appending " << killsInPhase[2] << ", saving " << killsInPhase[3] << ", before the loop "
              << killsInPhase[0] << "; " << deletesSeen << " deletes, " << resets << " database resets, "
              << outboxCount << " OUTBOX records, " << leftovers << " temporary files left" << std::endl;
    RecordProperty("rounds", rounds);
    EXPECT_GE(rounds, 20);
    // The kills must have fallen in each of the three writes.
    EXPECT_GT(killsInPhase[1], 0);
    EXPECT_GT(killsInPhase[2], 0);
    EXPECT_GT(killsInPhase[3], 0);
    EXPECT_GT(outboxCount, 0);
    EXPECT_GT(deletesSeen, 0u);
    progress->~Progress();
    ::munmap(shared, sizeof(Progress));
}

} // namespace
} // namespace iw
