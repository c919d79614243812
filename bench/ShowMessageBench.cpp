// How long showing one message takes, and how much memory it needs, as the user gets it: the
// message read from the INBOX into the real edit control (shown offscreen) and the colour view
// computed for a 640 by 480 window, then the events processed. The messages are one record of
// short lines ("Line 1", "Line 2", ... each with its 0xE3) of 100, 10,000, 100,000 and 999,999
// body blocks (the last two are what a hostile packet sends: 13 MB and 128 MB in one record),
// and an ordinary message of 20 blocks beside them. Each run reports the time per show, the
// lines the edit control holds and how far the process's peak memory (VmHWM) rose.
//
// In the smoke run of the tests (IW_BENCH_SMOKE set) only the small records are shown, once.

#include "BenchProcess.h"
#include "program/Program.h"
#include "reader/MessageView.h"
#include "shell/ui/MessageEdit.h"
#include "shell/ui/QtMessageArea.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Short lines that fill `bodyBlocks` blocks.
std::vector<std::string> ShortLines(int bodyBlocks)
{
    const size_t room = static_cast<size_t>(bodyBlocks) * 128;
    std::vector<std::string> lines;
    size_t used = 0;
    for (int k = 1;; ++k) {
        std::string line = "Line " + std::to_string(k);
        if (used + line.size() + 1 > room) {
            break;
        }
        used += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

/// Ordinary text of about 70 characters a line.
std::vector<std::string> OrdinaryLines(int bodyBlocks)
{
    std::vector<std::string> lines;
    const std::string line = "Thanks for the reply about the modem, it works with the new driver now.";
    for (size_t used = 0; used + line.size() + 1 <= static_cast<size_t>(bodyBlocks) * 128;
         used += line.size() + 1) {
        lines.push_back(line);
    }
    return lines;
}

/// A program whose message area is the real edit control, over an INBOX of one record.
struct Shown {
    explicit Shown(const std::vector<std::string>& lines)
    {
        window.resize(640, 480);
        edit.setGeometry(0, 67, 576, 390);
        window.show();
        QApplication::processEvents();
        iw::test::RecordParts parts;
        parts.lines = lines;
        iw::test::WriteFile(t.file("work") / "MESSAGES.DAT",
                            iw::test::MakeFile("Produced by Qmail", { iw::test::MakeRecord(parts) }));
        program.paths.WorkDir = t.file("work").string();
        program.settings.StartupDir = t.dir.path().string();
        program.settings.DatabaseKind = iw::DatabaseType::inbox;
        program.settings.DatabaseFile = "MESSAGES.DAT";
        program.settings.MessagePosition = 1;
        program.lists.MessageList.append("SYSOP > ALL : Hello");
        program.lists.OffsetList = { 128 };
        program.run.MessageCount = 1;
        program.run.ReadingList = iw::ReadingListKind::all;
        program.run.ColorView = true;
    }

    /// Shows the message, computes the colour view and lets the window take its events.
    void show()
    {
        iw::ShowMessage(program);
        benchmark::DoNotOptimize(iw::ComputeColorView(program, 640, 480).cells.size());
        QApplication::processEvents();
    }

    iw::test::TestProgram t;
    QWidget window;
    iw::MessageEdit edit { &window };
    iw::QtMessageArea area { edit };
    iw::Program program { iw::Ports { t.prompter, t.sound, t.clock, t.window, area, t.dialogs, t.runner } };
};

void BM_ShowMessage(benchmark::State& state, std::vector<std::string> (*lines)(int), int blocks)
{
    Shown shown(lines(blocks));
    double peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.area.setText("");
        QApplication::processEvents();
        malloc_trim(0);
        const bool reset = iw::bench::ResetPeak();
        const double before = reset ? iw::bench::StatusBytes("VmHWM") : iw::bench::StatusBytes("VmRSS");
        state.ResumeTiming();
        shown.show();
        state.PauseTiming();
        peakGrowth = std::max(
            peakGrowth, (reset ? iw::bench::StatusBytes("VmHWM") : iw::bench::StatusBytes("VmRSS")) - before);
        state.ResumeTiming();
    }
    state.counters["body_blocks"] = blocks;
    state.counters["lines_shown"] = shown.area.lineCount();
    state.counters["peak_MB"] = peakGrowth / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RegisterBenchmark("BM_ShowOrdinary/20", BM_ShowMessage, OrdinaryLines, 20)
        ->Unit(benchmark::kMillisecond);
    std::vector<int> sizes { 100, 10000 };
    if (!iw::bench::Smoke()) {
        sizes.push_back(100000);
        sizes.push_back(999999);
    }
    for (const int blocks : sizes) {
        benchmark::RegisterBenchmark(("BM_ShowShortLines/" + std::to_string(blocks)).c_str(), BM_ShowMessage,
                                     ShortLines, blocks)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iw::bench::Smoke() || blocks >= 100000 ? 1 : 5);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
