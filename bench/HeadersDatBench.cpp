// How long reading a packet's HEADERS.DAT into the extras' index takes, and how much memory it
// needs on the way (the peak above the resident size before it) and keeps: the part of opening
// a packet from a current board that the packet without HEADERS.DAT does not have.
//
// The file is made once, in a temporary directory: one section for each of 100,000 messages
// (1,000 in the smoke run), as Synchronet writes them: the whole fields, the ids (every third
// message answers the one before), the date with its zone, the route. In the second file every
// fifth message's sender and subject are longer than a header's fields, so that the index keeps
// their whole forms for the message list.

#include "BenchProcess.h"
#include "store/PacketExtras.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int MessageCount()
{
    return iw::bench::Smoke() ? 1000 : 100000;
}

/// Writes the HEADERS.DAT of `messages` messages of 3 to 13 blocks; every `longEvery`th one (0:
/// none) with a sender and a subject longer than a header's fields.
void WriteHeadersDat(const fs::path& file, int messages, int longEvery)
{
    std::mt19937 random(2026);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    int64_t offset = 128;
    for (int i = 0; i < messages; ++i) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(offset));
        const bool longOne = longEvery > 0 && i % longEvery == 0;
        out << '[' << hex << "]\n"
            << "Conference: " << random() % 40 << "\n"
            << "WhenWritten: 20260102030405-0500 40ec\n"
            << "WhenImported: 20260102030410-0500 40ec\n"
            << "WhenExported: 20260102030500-0500 40ec\n"
            << "ExportedFrom: BENCH dove-net " << i + 1 << "\n"
            << "Sender: " << (longOne ? "Bartholomew Fitzgerald-Montgomery III" : "JOHN Q SMITH") << "\n"
            << "SenderNetAddr: 1:2/3\n"
            << "To: ALL\n"
            << "Subject: "
            << (longOne ? "A subject line that a header block cuts at its field" : "Re: Modems 123") << "\n"
            << "Message-ID: <" << i + 1 << ".dove-net@bench.synchro.net>\n";
        if (i % 3 == 2) {
            out << "In-Reply-To: <" << i << ".dove-net@bench.synchro.net>\n";
        }
        out << "Editor: SlyEdit 1.88 (2026-01-01)\nColumns: 80\nFormat: fixed\n\n";
        offset += 128 * (3 + static_cast<int64_t>(random() % 11));
    }
    if (!out) {
        throw std::runtime_error("cannot write the benchmark's HEADERS.DAT");
    }
}

void BM_ReadExtrasIndex(benchmark::State& state, const fs::path* file)
{
    double peakGrowth = 0;
    double kept = 0;
    size_t entries = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const bool reset = iw::bench::ResetPeak();
        const double before = iw::bench::StatusBytes("VmRSS");
        const double peakBefore = iw::bench::StatusBytes("VmHWM");
        iw::ExtrasBuild build = iw::ReadExtrasIndex(*file, std::nullopt);
        const double after = iw::bench::StatusBytes("VmRSS");
        peakGrowth = iw::bench::StatusBytes("VmHWM") - (reset ? before : peakBefore);
        kept = after - before;
        entries = build.index.entries.size();
        benchmark::DoNotOptimize(build);
    }
    const double messages = static_cast<double>(MessageCount());
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["file_B_per_msg"] = static_cast<double>(fs::file_size(*file)) / messages;
    state.counters["peak_growth_B_per_msg"] = peakGrowth / messages;
    state.counters["kept_B_per_msg"] = kept / messages;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "iw-headers-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const fs::path root = pattern;
    int status = 0;
    try {
        const fs::path plain = root / "HEADERS.DAT";
        const fs::path withLong = root / "LONG.DAT";
        WriteHeadersDat(plain, MessageCount(), 0);
        WriteHeadersDat(withLong, MessageCount(), 5);
        const int runs = iw::bench::Smoke() ? 1 : 10;
        benchmark::RegisterBenchmark("BM_ReadExtrasIndex/short_fields", BM_ReadExtrasIndex, &plain)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(runs);
        benchmark::RegisterBenchmark("BM_ReadExtrasIndex/every_fifth_long", BM_ReadExtrasIndex, &withLong)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(runs);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "HeadersDatBench: %s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}
