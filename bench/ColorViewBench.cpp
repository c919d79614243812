// How long the colour view takes as the user gets it: the message rendered into the real edit
// control (offscreen), the colour view laid out and drawn onto a 640 by 480 client image by the
// window's own painter. Two goals:
// - showing a message that is a whole 80-column ANSI screen (every cell coloured, placed by
//   cursor moves) stays under 5 ms;
// - one scroll step of a message of 10,000 lines (the step and the repaint) stays under 2 ms.
// Each run reports its time and the goal beside it (goal_ms); share_of_goal is the time over
// the goal (below 1 meets it). A third run shows the first paint of the longest message shown
// (20,000 lines), whose layout every later step reuses.
//
// In the smoke run of the tests (IW_BENCH_SMOKE set) each runs a few times.

#include "BenchProcess.h"
#include "program/Program.h"
#include "reader/ColorView.h"
#include "reader/MessageView.h"
#include "reader/ui/ColorViewPainter.h"
#include "shell/ui/MessageEdit.h"
#include "shell/ui/QtMessageArea.h"
#include "support/TestProgram.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

/// An 80 by 25 ANSI screen as board art sends it: each row placed by a cursor move, every
/// cell in a colour of its own, box characters and shades.
std::string AnsiScreenBody()
{
    std::string body = "\x1B[2J";
    for (int row = 1; row <= 25; ++row) {
        body += "\x1B[" + std::to_string(row) + ";1H";
        for (int column = 0; column < 80; ++column) {
            body += "\x1B[" + std::to_string(30 + (row + column) % 8) + ";" +
                    std::to_string(40 + column % 8) + "m";
            body += static_cast<char>(0xB0 + (row * 80 + column) % 48);
        }
        body += "\x1B[0m";
        body += '\xE3';
    }
    return body;
}

std::string LongBody(int lines)
{
    std::string body;
    for (int k = 1; k <= lines; ++k) {
        body += "Line " + std::to_string(k) + " of a long technical message, quoted > now and then.\xE3";
    }
    return body;
}

struct View {
    View()
    {
        window.resize(kWidth, kHeight);
        edit.setGeometry(0, 67, kWidth - 64, kHeight - 90);
        window.show();
        QApplication::processEvents();
        program.settings.StartupDir = t.dir.path().string();
        program.run.ColorView = true;
        program.run.MessageCount = 1;
        area.setShown(false); // as the colour view has it
    }

    void draw()
    {
        QPainter p(&image);
        painter.drawMessageView(p, program, kWidth, kHeight);
    }

    iw::test::TestProgram t;
    QWidget window;
    iw::MessageEdit edit { &window };
    iw::QtMessageArea area { edit };
    iw::Program program { iw::Ports { t.prompter, t.sound, t.clock, t.window, area, t.dialogs, t.runner } };
    iw::ColorViewPainter painter;
    QImage image { kWidth, kHeight, QImage::Format_RGB32 };
};

void Report(benchmark::State& state, double goalMs, double totalMs, int64_t steps)
{
    state.counters["goal_ms"] = goalMs;
    state.counters["share_of_goal"] = steps > 0 ? totalMs / static_cast<double>(steps) / goalMs : 0;
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_ShowAnsiScreen(benchmark::State& state)
{
    View view;
    const std::string body = AnsiScreenBody();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        iw::RenderBody(view.program, body);
        view.draw();
        total += Milliseconds(std::chrono::steady_clock::now() - start);
    }
    Report(state, 5.0, total, state.iterations());
    state.counters["cells"] =
        static_cast<double>(iw::ComputeColorView(view.program, kWidth, kHeight).cells.size());
}

void BM_ScrollStep10000Lines(benchmark::State& state)
{
    View view;
    iw::RenderBody(view.program, LongBody(10000));
    view.draw(); // laid out once, as the first paint after showing it does
    const iw::ClientSize size { kWidth, kHeight };
    int64_t steps = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Down to the middle and back, so that every step moves.
        const iw::ScrollStep step =
            (steps / 100) % 2 == 0 ? iw::ScrollStep::line_down : iw::ScrollStep::line_up;
        iw::ScrollColorView(view.program, view.painter.cache(), size, step);
        view.draw();
        total += Milliseconds(std::chrono::steady_clock::now() - start);
        ++steps;
    }
    Report(state, 2.0, total, steps);
    state.counters["rows"] = iw::FrameColorView(view.program, size, view.painter.cache()).totalRows;
}

/// The first paint after a message of the most lines shown (20,000) came in: the layout of
/// the whole text, made once, then kept for every scroll step. No goal of its own; it shows
/// what a new long message costs the colour view beside the edit control's own work.
void BM_FirstPaintOfTheLongestMessage(benchmark::State& state)
{
    View view;
    const std::string body = LongBody(static_cast<int>(iw::kShownLines));
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        iw::RenderBody(view.program, body); // a new text to lay out
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        view.draw();
        total += Milliseconds(std::chrono::steady_clock::now() - start);
    }
    state.counters["first_paint_ms"] = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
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
    auto* ansi =
        benchmark::RegisterBenchmark("BM_ShowAnsiScreen", BM_ShowAnsiScreen)->Unit(benchmark::kMillisecond);
    auto* scroll = benchmark::RegisterBenchmark("BM_ScrollStep10000Lines", BM_ScrollStep10000Lines)
                       ->Unit(benchmark::kMillisecond);
    auto* longest =
        benchmark::RegisterBenchmark("BM_FirstPaintOfTheLongestMessage", BM_FirstPaintOfTheLongestMessage)
            ->Unit(benchmark::kMillisecond);
    if (iw::bench::Smoke()) {
        ansi->Iterations(3);
        scroll->Iterations(3);
        longest->Iterations(1);
    } else {
        longest->Iterations(5);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
