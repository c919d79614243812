// How long the program takes to start to its idle main window, against the least any Qt Widgets
// program takes: a bare window that shows one message box. Each start is a process of its own
// (this program run again with --child=real, --child=bare or --child=floor), timed from its
// launch to its end; the child ends at once when its window has been shown and painted. The
// kinds alternate in the same run, and the ratio of the real and bare medians is printed as
// `startup_vs_bare_qt`.
//
// The real start is the program's own: the main window with its command table, the real
// dialogs, the set-up (settings, start-up checks) in a start-up directory of its own made once
// before the timed runs and holding the demo's word list, iw.spl (the first start there writes its
// settings and its default tagline file, as a first start does, and may tell the user so). It
// ends when the About box, which every start shows over the idle window, is shown and painted:
// the program's counterpart of the bare window's message box. Only the prompter and the sound
// device are the tests' doubles, so that no start can wait for the user or for a sound server; a
// start that asks anything or opens another dialog is reported as a fault. Offscreen.
//
// A third kind, --child=floor (FloorChild.h), only draws what the idle window shows: its ratio
// to the bare window, `floor_vs_bare_qt`, is a lower bound for the real start's on this machine.

#include "BenchChild.h"
#include "BenchProcess.h"
#include "FloorChild.h"
#include "platform/Clock.h"
#include "platform/ProcessRunner.h"
#include "program/Program.h"
#include "shell/ui/MainWindow.h"
#include "startup/CommandTable.h"
#include "startup/SetUp.h"
#include "startup/ui/ApplicationObject.h"
#include "startup/ui/QtDialogs.h"
#include "support/FakePorts.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The real dialogs; the About box, once shown, ends the start (see RunReal); any other dialog is
/// a fault of the idle start and ends it at once.
class StartDialogs final : public iw::Dialogs {
public:
    /// `firstStart`: the untimed first start in the folder, which may tell the user what it made.
    StartDialogs(QWidget* parent, const iw::test::ScriptedPrompter& prompter, bool firstStart)
        : real_(parent), prompter_(prompter), firstStart_(firstStart)
    {}
    void run(iw::Program& program, iw::DialogModel& model) override
    {
        if (model.kind() != iw::DialogKind::about) {
            std::fprintf(stderr, "StartupBench: the start opened a dialog other than About\n");
            iw::bench::EndChild(5);
        }
        QTimer::singleShot(0, qApp, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->repaint();
            }
            QApplication::processEvents();
            if (!firstStart_ && !prompter_.asked().empty()) {
                std::fprintf(stderr, "StartupBench: the start asked the user: %s\n",
                             prompter_.asked().front().text.c_str());
                iw::bench::EndChild(4);
            }
            iw::bench::EndChild(0);
        });
        real_.run(program, model);
    }
    std::unique_ptr<iw::LoadProgress> openLoadProgress(iw::Program& program) override
    {
        return real_.openLoadProgress(program);
    }

private:
    iw::QtDialogs real_;
    const iw::test::ScriptedPrompter& prompter_;
    bool firstStart_;
};

/// The one-minute load average of the machine, which these wall-clock figures depend on.
std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string first;
    file >> first;
    return first.empty() ? std::string("unknown") : first;
}

/// The program's own start to its idle main window, in the current directory.
[[noreturn]] void RunReal(int argc, char** argv, bool firstStart)
{
    QApplication app(argc, argv);
    iw::SetUpApplicationObject();
    iw::MainWindow window(iw::MainCommandTable());
    iw::test::ScriptedPrompter prompter;
    iw::test::RecordingSoundDevice sound;
    iw::SystemClock clock;
    StartDialogs dialogs(&window, prompter, firstStart);
    iw::ProcessRunner runner;
    iw::Program program(iw::Ports { prompter, sound, clock, window, window.messageArea(), dialogs, runner });
    window.setProgram(program);
    const iw::SetUpResult result = iw::SetUpMainWindow(program, [&window] { window.startTitleClock(); });
    // Only a start that did not reach its About box comes here.
    std::fprintf(stderr, "StartupBench: the start ended without its About box%s\n",
                 result == iw::SetUpResult::already_running ? " (another instance runs)" : "");
    window.releaseProgram();
    iw::bench::EndChild(3);
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child=bare") == 0) {
            iw::bench::RunBare(argc, argv);
        }
        if (std::strcmp(argv[i], "--child=real") == 0) {
            RunReal(argc, argv, false);
        }
        if (std::strcmp(argv[i], "--child=floor") == 0) {
            iw::bench::RunFloor(argc, argv);
        }
        if (std::strcmp(argv[i], "--child=first") == 0) {
            RunReal(argc, argv, true);
        }
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string pattern = (fs::temp_directory_path() / "iw-startup-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const fs::path dir = pattern;
    fs::copy_file(fs::path(IW_BENCH_DEMO_DIR) / "iw.spl", dir / "iw.spl");
    // A start takes some 30 ms, so a few starts slowed by other work on the machine move a median
    // of 15 by several per cent; the medians of 41 stay put (the whole run still takes seconds).
    const int runs = iw::bench::Smoke() ? 1 : 41;
    const std::string loadBefore = LoadAverage();
    int status = 0;
    // One start of each before the timed ones: the first start in the folder writes its
    // settings, and the libraries come into the page cache.
    if (iw::bench::TimeChild(self, "first", dir) < 0 || iw::bench::TimeChild(self, "real", dir) < 0 ||
        iw::bench::TimeChild(self, "bare", dir) < 0 || iw::bench::TimeChild(self, "floor", dir) < 0) {
        status = 1;
    }
    std::vector<double> real;
    std::vector<double> bare;
    std::vector<double> floor;
    for (int i = 0; i < runs && status == 0; ++i) {
        const double r = iw::bench::TimeChild(self, "real", dir);
        const double b = iw::bench::TimeChild(self, "bare", dir);
        const double f = iw::bench::TimeChild(self, "floor", dir);
        if (r < 0 || b < 0 || f < 0) {
            status = 1;
            break;
        }
        real.push_back(r);
        bare.push_back(b);
        floor.push_back(f);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (status != 0) {
        std::printf("ERROR OCCURRED: a start failed\n");
        return status;
    }
    const double realMs = iw::bench::Median(real);
    const double bareMs = iw::bench::Median(bare);
    const double floorMs = iw::bench::Median(floor);
    std::printf("starts: %d of each, medians; load average %s at the start, %s at the end\n", runs,
                loadBefore.c_str(), LoadAverage().c_str());
    std::printf("real_startup_ms      %8.1f\n", realMs);
    std::printf("bare_qt_startup_ms   %8.1f\n", bareMs);
    std::printf("floor_startup_ms     %8.1f   (only drawing what the idle window shows)\n", floorMs);
    std::printf("startup_vs_bare_qt   %8.3f   (goal: at most 1.15)\n", realMs / bareMs);
    std::printf("floor_vs_bare_qt     %8.3f   (a lower bound for startup_vs_bare_qt)\n", floorMs / bareMs);
    return 0;
}
