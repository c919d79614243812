// How long loading a large packet takes (the walk and every list it fills), beside a plain
// loop that only reads the same file in 128-byte blocks, one read() each; and how much memory
// the lists keep per message.
//
// The packets are made once, in a temporary directory: 100,000 messages of 3 to 13 blocks
// (about 1 KB on average, some 100 MB in all) in 40 conferences, from and to a few thousand
// names; one on several thousand subjects, one where every subject differs, as on a real board.
// IW_BENCH_MILLION=1 adds a packet of 1,000,000 messages with every subject different (about
// 1.3 GB); when it ran, `per_message_1M_vs_100k` is printed: the load's time per message there
// over that at 100,000, both with every subject different. `bytes_per_message_beyond_file` is
// what a first load adds to the resident memory per message (the file is read, not mapped, so
// none of it is the file's), entry texts included; the full run also loads 300,000 messages and
// prints what that load adds in all and at its peak. The ratio is printed in processor time too,
// as the machine may be shared. The smoke run makes 1,000 and 10,000 messages instead.

#include "BenchProcess.h"
#include "reader/Navigation.h"
#include "store/LoadDatabase.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The subjects of a packet's messages.
enum class Subjects {
    repeated, ///< a few thousand, each on many messages
    distinct, ///< every message's subject its own
};

/// What the runs measured of one packet, for the figures printed after them.
struct Figures {
    int messages = 0;
    double loadMs = 0;         ///< one first load of the run, mean
    double loadCpuMs = 0;      ///< the processor time of one, mean
    double residentPerMsg = 0; ///< resident growth of a first load, bytes per message
    double residentMB = 0;     ///< the same, in all
    double peakMB = 0;         ///< the peak of the resident memory during one, above the start
};

/// Writes a packet's MESSAGES.DAT of `messages` messages into `dir`; gives its size.
int64_t MakePacket(const fs::path& dir, int messages, Subjects subjects)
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
    for (int i = 0; i < messages; ++i) {
        iw::test::RecordParts parts;
        parts.to = random() % 10 == 0 ? "ALL" : name();
        parts.from = name();
        parts.subject = (random() % 3 == 0 ? "Re: " : "") + pick(topics) + " " +
                        std::to_string(subjects == Subjects::distinct ? i : static_cast<int>(random() % 500));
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

/// The heap bytes a list holds (its table's capacity); adds the characters of its texts to `texts`.
size_t ListBytes(const iw::StringList& list, size_t& texts)
{
    texts += list.texts().characters();
    return list.texts().capacityBytes();
}

/// The processor time of the process so far, in milliseconds (the machine may be shared, so the
/// wall time of a run can hold time spent waiting for a processor).
double ProcessCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_LoadDatabase(benchmark::State& state, fs::path dir, int64_t size, Figures* figures)
{
    Loader loader(dir);
    double totalMs = 0;
    double totalCpuMs = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = ProcessCpuMs();
        loader.load();
        benchmark::DoNotOptimize(loader.t.program.run.MessageCount);
        totalCpuMs += ProcessCpuMs() - cpuBegin;
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    }
    const double n = static_cast<double>(state.iterations());
    figures->loadMs = n > 0 ? totalMs / n : 0;
    figures->loadCpuMs = n > 0 ? totalCpuMs / n : 0;
    figures->messages = loader.t.program.run.MessageCount;
    state.counters["us_per_msg"] = figures->messages > 0 ? figures->loadMs * 1000 / figures->messages : 0;
    const iw::MessageLists& lists = loader.t.program.lists;
    const double count = loader.t.program.run.MessageCount;
    size_t texts = 0;
    size_t beyond = ListBytes(lists.MessageList, texts) - texts;
    beyond += lists.OffsetList.capacity() * sizeof(int64_t) + lists.AddressedToUser.capacity() / 8;
    beyond += lists.ConferenceOffsetList.capacity() * sizeof(int64_t);
    size_t ignored = 0;
    beyond += ListBytes(lists.ConferenceList, ignored);
    size_t nameTexts = 0;
    const size_t names = ListBytes(lists.NameList, nameTexts) + ListBytes(lists.SubjectList, nameTexts);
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
void BM_ResidentGrowth(benchmark::State& state, fs::path dir, Figures* figures)
{
    double perMessage = 0;
    double textPerMessage = 0;
    double grown = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const long before = ResidentBytes();
        const bool peakKnown = iw::bench::ResetPeak();
        state.ResumeTiming();
        auto loader = std::make_unique<Loader>(dir);
        loader->load();
        state.PauseTiming();
        const double count = loader->t.program.run.MessageCount;
        grown = static_cast<double>(ResidentBytes() - before);
        perMessage = grown / count;
        peak = peakKnown ? iw::bench::StatusBytes("VmHWM") - static_cast<double>(before) : 0;
        size_t texts = 0;
        ListBytes(loader->t.program.lists.MessageList, texts);
        textPerMessage = static_cast<double>(texts) / count;
        loader.reset();
        state.ResumeTiming();
    }
    figures->residentPerMsg = perMessage;
    figures->residentMB = grown / 1e6;
    figures->peakMB = peak / 1e6;
    state.counters["rss_B_per_msg"] = perMessage;
    state.counters["peak_MB"] = peak / 1e6;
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
    const bool smoke = iw::bench::Smoke();
    const char* million = std::getenv("IW_BENCH_MILLION");
    const bool large = million != nullptr && std::string_view(million) == "1";
    struct Variant {
        const char* name;
        int messages;
        Subjects subjects;
        bool register_all; ///< every benchmark, or only the load and its memory
        Figures figures;
    };
    std::vector<Variant> variants {
        { "repeated_subjects", smoke ? 1000 : 100000, Subjects::repeated, true, {} },
        { "distinct_subjects", smoke ? 1000 : 100000, Subjects::distinct, true, {} },
    };
    if (!smoke) {
        variants.push_back({ "distinct_subjects_300k", 300000, Subjects::distinct, false, {} });
    }
    if (large || smoke) {
        variants.push_back(
            { "distinct_subjects_large", smoke ? 10000 : 1000000, Subjects::distinct, false, {} });
    }
    const iw::test::TempDir root;
    std::vector<fs::path> dirs;
    std::vector<int64_t> sizes;
    for (const Variant& v : variants) {
        dirs.push_back(root.path() / v.name);
        fs::create_directories(dirs.back());
        sizes.push_back(MakePacket(dirs.back(), v.messages, v.subjects));
    }
    for (size_t i = 0; i < variants.size(); ++i) {
        Variant& v = variants[i];
        const std::string tag = "/" + std::string(v.name) + "/" + std::to_string(v.messages);
        if (v.register_all) {
            benchmark::RegisterBenchmark(("BM_ReadBlocksOf128" + tag).c_str(), BM_ReadBlocksOf128, dirs[i])
                ->Unit(benchmark::kMillisecond);
        }
        auto* load = benchmark::RegisterBenchmark(("BM_LoadDatabase" + tag).c_str(), BM_LoadDatabase, dirs[i],
                                                  sizes[i], &v.figures);
        load->Unit(benchmark::kMillisecond);
        if (!v.register_all) {
            load->Iterations(smoke ? 1 : 3);
        }
        if (v.register_all) {
            benchmark::RegisterBenchmark(("BM_LoadCurrentDatabase" + tag).c_str(), BM_LoadCurrentDatabase,
                                         dirs[i])
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("BM_ResidentGrowth" + tag).c_str(), BM_ResidentGrowth, dirs[i],
                                     &v.figures)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(smoke ? 1 : 3);
    }
    benchmark::RunSpecifiedBenchmarks();
    for (const Variant& v : variants) {
        if (v.figures.residentPerMsg != 0) {
            std::printf("%s, %d messages: bytes_per_message_beyond_file %.1f (goal: at most 100)\n", v.name,
                        v.messages, v.figures.residentPerMsg);
        }
    }
    for (const Variant& v : variants) {
        if (v.messages == 300000 && v.figures.peakMB != 0) {
            std::printf("%s, %d messages: resident growth %.1f MB, peak %.1f MB above the start "
                        "(goal: well under 60 MB)\n",
                        v.name, v.messages, v.figures.residentMB, v.figures.peakMB);
        }
    }
    const Figures& base = variants[1].figures;
    if (variants.back().name == std::string_view("distinct_subjects_large") && base.messages > 0 &&
        variants.back().figures.messages > 0) {
        const Figures& big = variants.back().figures;
        const double basePer = base.loadMs / base.messages;
        const double bigPer = big.loadMs / big.messages;
        const double baseCpuPer = base.loadCpuMs / base.messages;
        const double bigCpuPer = big.loadCpuMs / big.messages;
        const char* ratio = smoke ? "10k_vs_1k" : "1M_vs_100k";
        std::printf("distinct subjects: %.3f us/msg at %d, %.3f us/msg at %d: per_message_%s %.3f "
                    "(goal: at most 1.2)\n",
                    basePer * 1000, base.messages, bigPer * 1000, big.messages, ratio, bigPer / basePer);
        std::printf("the same in processor time: %.3f us/msg, %.3f us/msg: per_message_cpu_%s %.3f\n",
                    baseCpuPer * 1000, bigCpuPer * 1000, ratio, bigCpuPer / baseCpuPer);
    }
    benchmark::Shutdown();
    return 0;
}
