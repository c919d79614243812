// How long loading a large packet takes (the walk and every list it fills), beside a plain
// loop that only reads the same file in 128-byte blocks, one read() each; and how much memory
// the lists keep per message beyond the characters of the message list's entry texts.
//
// The packet is made once, in a temporary directory: 100,000 messages of 3 to 13 blocks
// (about 1 KB on average, some 100 MB in all) in 40 conferences, from and to a few thousand
// names, on several thousand subjects.

#include "reader/Navigation.h"
#include "store/LoadDatabase.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 100000;

/// Writes the packet's MESSAGES.DAT into `dir`; gives its size.
int64_t MakePacket(const fs::path& dir)
{
    const std::vector<std::string> first { "JOHN", "MARY", "BOB", "ALICE", "PETE", "SUE", "KARL", "ANNA",
                                           "JIM",  "LISA", "TOM", "EVA",   "RON",  "KIM", "DAN",  "JOY" };
    const std::vector<std::string> last { "SMITH",  "JONES", "BROWN", "MILLER", "DAVIS", "WILSON", "MOORE",
                                          "TAYLOR", "CLARK", "LEWIS", "WALKER", "HALL",  "YOUNG",  "KING" };
    const std::vector<std::string> topics { "Modems", "Fidonet", "Windows",  "OS/2",      "Amiga",
                                            "Games",  "Tagline", "Printers", "BBS doors", "Upload",
                                            "Sysop",  "Pascal",  "ANSI art" };
    std::mt19937 random(1994);
    auto pick = [&random](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    auto name = [&] {
        std::string n = pick(first);
        if (random() % 4 != 0) {
            n += " " + std::string(1, static_cast<char>('A' + random() % 26));
        }
        return n + " " + pick(last);
    };

    std::ofstream out(dir / "MESSAGES.DAT", std::ios::binary | std::ios::trunc);
    out << iw::test::MakeFirstBlock("Produced by Qmail");
    int64_t size = 128;
    for (int i = 0; i < kMessages; ++i) {
        iw::test::RecordParts parts;
        parts.to = random() % 10 == 0 ? "ALL" : name();
        parts.from = name();
        parts.subject =
            (random() % 3 == 0 ? "Re: " : "") + pick(topics) + " " + std::to_string(random() % 500);
        parts.conference = static_cast<int>(random() % 40);
        const int bodyBlocks = 2 + static_cast<int>(random() % 11);
        for (int b = 0; b < bodyBlocks; ++b) {
            parts.lines.push_back(std::string(70, 'a' + static_cast<char>(b % 26)));
            parts.lines.push_back(std::string(56, 'z'));
        }
        const std::string record = iw::test::MakeRecord(parts);
        out << record;
        size += static_cast<int64_t>(record.size());
    }
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write the benchmark's packet");
    }
    return size;
}

/// A program whose current database is the packet in `dir`, read along the conference tables.
struct Loader {
    explicit Loader(const fs::path& dir)
    {
        iw::Program& p = t.program;
        p.paths.WorkDir = dir.string();
        p.settings.DatabaseKind = iw::DatabaseType::inbox;
        p.settings.DatabaseFile = "MESSAGES.DAT";
        p.settings.PacketInfo[iw::PacketInfoTexts::user_name] = "JOHN SMITH";
        for (int c = 0; c < 40; ++c) {
            p.conferences.numbers.push_back(std::to_string(c));
            p.conferences.names.push_back("Conference " + std::to_string(c) + " - " + std::to_string(c));
        }
    }

    /// A load as the first of a run, so that names and subjects are collected too.
    void load()
    {
        iw::Program& p = t.program;
        p.run.CollectNames = true;
        p.lists.NameList.clear();
        p.lists.SubjectList.clear();
        t.dialogs.progress.clear();
        iw::LoadDatabase(p);
    }

    iw::test::TestProgram t;
};

/// The heap bytes behind a string (its chunk, header included), 0 for a short one held inline.
size_t HeapBytes(const std::string& s)
{
    if (s.capacity() <= 15) { // kept inside the string object
        return 0;
    }
    return malloc_usable_size(const_cast<char*>(s.data())) + sizeof(size_t);
}

/// The memory of a list of texts, slots and heap chunks, less the characters of its texts.
size_t ListBytesBeyondTexts(const std::vector<std::string>& entries, size_t& texts)
{
    size_t bytes = entries.capacity() * sizeof(std::string);
    for (const std::string& e : entries) {
        bytes += HeapBytes(e);
        texts += e.size();
    }
    return bytes;
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_LoadDatabase(benchmark::State& state, fs::path dir, int64_t size)
{
    Loader loader(dir);
    for (auto _ : state) {
        loader.load();
        benchmark::DoNotOptimize(loader.t.program.run.MessageCount);
    }
    const iw::MessageLists& lists = loader.t.program.lists;
    const double count = loader.t.program.run.MessageCount;
    size_t texts = 0;
    size_t beyond = ListBytesBeyondTexts(lists.MessageList.entries(), texts) - texts;
    beyond += lists.OffsetList.capacity() * sizeof(int64_t) + lists.AddressedToUser.capacity() / 8;
    beyond += lists.ConferenceOffsetList.capacity() * sizeof(int64_t);
    size_t ignored = 0;
    beyond += ListBytesBeyondTexts(lists.ConferenceList.entries(), ignored);
    size_t nameTexts = 0;
    const size_t names = ListBytesBeyondTexts(lists.NameList.entries(), nameTexts) +
                         ListBytesBeyondTexts(lists.SubjectList.entries(), nameTexts);
    state.counters["messages"] = count;
    state.counters["MB"] = static_cast<double>(size) / 1e6;
    state.counters["entry_text_B_per_msg"] = static_cast<double>(texts) / count;
    state.counters["beyond_texts_B_per_msg"] = static_cast<double>(beyond) / count;
    state.counters["names_subjects_B_per_msg"] = static_cast<double>(names) / count;
    state.counters["names"] = lists.NameList.size();
    state.counters["subjects"] = lists.SubjectList.size();
}

/// The same, with the personal and to-ALL lists and the reading list choice.
void BM_LoadCurrentDatabase(benchmark::State& state, fs::path dir)
{
    Loader loader(dir);
    for (auto _ : state) {
        loader.t.program.run.CollectNames = true;
        loader.t.program.lists.NameList.clear();
        loader.t.program.lists.SubjectList.clear();
        iw::LoadCurrentDatabase(loader.t.program);
        benchmark::DoNotOptimize(loader.t.program.run.PersonalCount);
    }
    state.counters["personal"] = loader.t.program.run.PersonalCount;
    state.counters["to_all"] = loader.t.program.run.ToAllCount;
}

/// What one first load of the run adds to the process's resident memory, per message.
void BM_ResidentGrowth(benchmark::State& state, fs::path dir)
{
    double perMessage = 0;
    double textPerMessage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const long before = ResidentBytes();
        state.ResumeTiming();
        auto loader = std::make_unique<Loader>(dir);
        loader->load();
        state.PauseTiming();
        const double count = loader->t.program.run.MessageCount;
        perMessage = static_cast<double>(ResidentBytes() - before) / count;
        size_t texts = 0;
        ListBytesBeyondTexts(loader->t.program.lists.MessageList.entries(), texts);
        textPerMessage = static_cast<double>(texts) / count;
        loader.reset();
        state.ResumeTiming();
    }
    state.counters["rss_B_per_msg"] = perMessage;
    state.counters["entry_text_B_per_msg"] = textPerMessage;
}

/// The old program's way of reading: one read() of 128 bytes per block, nothing else.
void BM_ReadBlocksOf128(benchmark::State& state, fs::path dir)
{
    const fs::path file = dir / "MESSAGES.DAT";
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open the packet");
            return;
        }
        char block[128];
        unsigned sum = 0;
        while (::read(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block)) {
            sum += static_cast<unsigned char>(block[116]);
        }
        ::close(fd);
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const iw::test::TempDir dir;
    const int64_t size = MakePacket(dir.path());
    benchmark::RegisterBenchmark("BM_ReadBlocksOf128", BM_ReadBlocksOf128, dir.path())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadDatabase", BM_LoadDatabase, dir.path(), size)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadCurrentDatabase", BM_LoadCurrentDatabase, dir.path())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ResidentGrowth", BM_ResidentGrowth, dir.path())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
