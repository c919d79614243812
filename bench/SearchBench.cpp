// How long a body query takes over a packet of 100,000 messages (about 1 KB each), beside one
// plain read of the same MESSAGES.DAT from front to back in 1 MiB pieces: the query must answer
// in at most twice that time. The query is a phrase that only the last message holds, so every
// body is looked through. After the runs `body_search_vs_read_once` is printed. The smoke run
// makes 2,000 messages instead.

#include "BenchProcess.h"
#include "reader/Navigation.h"
#include "store/Search.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPhrase = "the very last message";

/// Writes MESSAGES.DAT of `messages` messages of 3 to 13 blocks into `dir`.
void MakePacket(const fs::path& dir, int messages)
{
    const std::vector<std::string> words { "modem",   "board", "sysop",   "upload", "baud", "ansi", "door",
                                           "fidonet", "echo",  "netmail", "zmodem", "the",  "a",    "and" };
    std::mt19937 random(1994);
    std::ofstream out(dir / "MESSAGES.DAT", std::ios::binary | std::ios::trunc);
    out << iw::test::MakeFirstBlock("Produced by Qmail");
    for (int i = 0; i < messages; ++i) {
        iw::test::RecordParts parts;
        parts.from = "USER " + std::to_string(i % 997);
        parts.subject = "Topic " + std::to_string(i % 501);
        const int lines = 2 + static_cast<int>(random() % 20);
        for (int l = 0; l < lines; ++l) {
            std::string line;
            while (line.size() < 60) {
                line += words[random() % words.size()] + " ";
            }
            parts.lines.push_back(line);
        }
        if (i == messages - 1) {
            parts.lines.push_back(kPhrase);
        }
        out << iw::test::MakeRecord(parts);
    }
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write the benchmark's packet");
    }
}

struct Figures {
    double readMs = 0;
    double searchMs = 0;
};

double Elapsed(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

/// Reading the file once, in the walk's pieces, touching every byte.
void BM_ReadOnce(benchmark::State& state, fs::path file, Figures* figures)
{
    std::vector<char> buffer(size_t { 1 } << 20);
    double total = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open the packet");
            return;
        }
        unsigned sum = 0;
        ssize_t n = 0;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
            for (ssize_t i = 0; i < n; i += 128) {
                sum += static_cast<unsigned char>(buffer[static_cast<size_t>(i)]);
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(sum);
        total += Elapsed(begin);
    }
    figures->readMs = total / static_cast<double>(state.iterations());
}

/// The body query over the loaded packet, as the results dialog runs it.
void BM_BodySearch(benchmark::State& state, fs::path dir, Figures* figures)
{
    auto t = std::make_unique<iw::test::TestProgram>();
    iw::Program& p = t->program;
    p.paths.WorkDir = dir.string();
    p.settings.DatabaseKind = iw::DatabaseType::inbox;
    p.settings.DatabaseFile = "MESSAGES.DAT";
    iw::LoadCurrentDatabase(p);
    p.query.FromTicked = p.query.ToTicked = p.query.SubjectTicked = false;
    p.query.BodyTicked = true;
    p.query.Body = kPhrase;
    double total = 0;
    size_t found = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        iw::SearchScan scan(p, p.query);
        scan.run([] { return true; });
        found = scan.results().size();
        total += Elapsed(begin);
    }
    figures->searchMs = total / static_cast<double>(state.iterations());
    state.counters["messages"] = p.run.MessageCount;
    state.counters["ms"] = figures->searchMs;
    if (found != 1) {
        state.SkipWithError("the query did not find the one message");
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
    const int messages = smoke ? 2000 : 100000;
    const iw::test::TempDir root;
    MakePacket(root.path(), messages);
    Figures figures;
    const std::string tag = "/" + std::to_string(messages);
    benchmark::RegisterBenchmark(("BM_ReadOnce" + tag).c_str(), BM_ReadOnce, root.path() / "MESSAGES.DAT",
                                 &figures)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_BodySearch" + tag).c_str(), BM_BodySearch, root.path(), &figures)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    if (figures.readMs > 0 && figures.searchMs > 0) {
        std::printf("%d messages: body_search_vs_read_once %.2f (goal: at most 2)\n", messages,
                    figures.searchMs / figures.readMs);
    }
    benchmark::Shutdown();
    return 0;
}
