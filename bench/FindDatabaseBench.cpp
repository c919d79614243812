// What showing a message costs to find its database file. The WORK directory of an unpacked
// packet holds messages.dat in small letters (as some unarchivers leave it) among the packet's
// other files, so the exact name is not there and finding the file means looking the directory
// through. The load does that once; every show after it takes the file the load found.
// Beside each other: one look through the directory (FindCurrentDatabase) and the file kept by
// the load (CurrentDatabaseFile), in WORK directories of 100 and 2,000 files.

#include "store/DatabaseFiles.h"
#include "store/LoadDatabase.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace fs = std::filesystem;

/// A program whose current database is the INBOX of a WORK directory holding `files` files and
/// messages.dat in small letters, loaded once.
struct Inbox {
    explicit Inbox(int files)
    {
        const fs::path work = t.file("WORK");
        t.program.paths.WorkDir = work.string();
        for (int i = 0; i < files; ++i) {
            iw::test::WriteFile(work / ("CONF" + std::to_string(i) + ".NDX"), "x");
        }
        iw::test::WriteFile(work / "messages.dat",
                            iw::test::MakeFile("Qmail", { iw::test::MakeRecord(iw::test::RecordParts {}),
                                                          iw::test::MakeRecord(iw::test::RecordParts {}) }));
        t.program.settings.DatabaseKind = iw::DatabaseType::inbox;
        t.program.settings.DatabaseFile = "MESSAGES.DAT";
        iw::LoadDatabase(t.program);
    }
    iw::test::TestProgram t;
};

void BM_LookThroughTheDirectory(benchmark::State& state)
{
    Inbox inbox(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(iw::FindCurrentDatabase(inbox.t.program));
    }
}

void BM_FileKeptByTheLoad(benchmark::State& state)
{
    Inbox inbox(static_cast<int>(state.range(0)));
    if (!iw::CurrentDatabaseFile(inbox.t.program)) {
        state.SkipWithError("the load found no file");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(iw::CurrentDatabaseFile(inbox.t.program));
    }
}

BENCHMARK(BM_LookThroughTheDirectory)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileKeptByTheLoad)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
