// How long the main window's drop-down lists take to fill with, and to open over, a list of
// 200,000 entries (a large packet's message list). Runs offscreen unless told otherwise.

#include "shell/ui/DropDownList.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 200000;

// Builds the same texts on every call, numbered from 1, so index 0 holds "   1  Somebody Someone
// ..." and the last index holds 200000. The benchmarks call it before their loops, so making the
// strings is not timed.
std::vector<std::string> Entries()
{
    std::vector<std::string> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        entries.push_back("   " + std::to_string(i + 1) +
                          "  Somebody Someone    Re: what the board said about it");
    }
    return entries;
}

/// A shown drop-down list at the message list's place over `list`.
struct ShownList {
    explicit ShownList(iw::StringList& list) : model(list)
    {
        parent.resize(640, 480);
        box.setGeometry(350, 456, 290, 24);
        box.setListHeight(430);
        box.setListModel(&model);
        parent.show();
        // Handles the events of the first show here, before a benchmark's loop starts timing.
        QApplication::processEvents();
    }
    QWidget parent;
    iw::StringListModel model;
    // Declared last so that it is destroyed first: the box leaves its parent before the parent
    // goes, which would otherwise delete it as a child, and the model outlives the box that uses
    // it.
    iw::DropDownList box { 534, &parent };
};

void BM_FillByAssign(benchmark::State& state)
{
    const std::vector<std::string> entries = Entries();
    iw::StringList list;
    ShownList shown(list);
    for (auto _ : state) {
        list.assign(entries);
        list.select(0);
        // Inside the timed loop, so that work the view puts off to the event loop counts too.
        QApplication::processEvents();
        benchmark::DoNotOptimize(shown.box.count());
    }
}
BENCHMARK(BM_FillByAssign)->Unit(benchmark::kMillisecond);

void BM_FillByAppend(benchmark::State& state)
{
    const std::vector<std::string> entries = Entries();
    iw::StringList list;
    ShownList shown(list);
    for (auto _ : state) {
        // Without this the list would grow by 200,000 entries with each iteration; the clearing is
        // part of the time.
        list.clear();
        for (const std::string& entry : entries) {
            list.append(entry);
        }
        list.select(0);
        QApplication::processEvents();
        benchmark::DoNotOptimize(shown.box.count());
    }
}
BENCHMARK(BM_FillByAppend)->Unit(benchmark::kMillisecond);

// The same appends with no view attached: what the list itself costs.
void BM_AppendWithoutView(benchmark::State& state)
{
    const std::vector<std::string> entries = Entries();
    iw::StringList list;
    for (auto _ : state) {
        list.clear();
        for (const std::string& entry : entries) {
            list.append(entry);
        }
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_AppendWithoutView)->Unit(benchmark::kMillisecond);

void BM_OpenAndClose(benchmark::State& state)
{
    iw::StringList list;
    list.assign(Entries());
    ShownList shown(list);
    // The argument is the selected index: 0, 100000 or 199999, so the popup opens at the start,
    // middle and end of the list.
    list.select(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        shown.box.showPopup();
        QApplication::processEvents();
        shown.box.hidePopup();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenAndClose)->Arg(0)->Arg(kEntries / 2)->Arg(kEntries - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform when constructed; a value
    // already set is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Made before the benchmarks run, since they create widgets, and before Initialize, so that Qt
    // takes its own options out of argv first.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
