#include "startup/ui/Application.h"

#include "platform/Clock.h"
#include "platform/OpenFileLimit.h"
#include "platform/ProcessRunner.h"
#include "platform/print/CupsPrintService.h"
#include "platform/sound/PulseSoundDevice.h"
#include "platform/ui/QtInstanceLock.h"
#include "program/Program.h"
#include "shell/CommandGuard.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QtPrompter.h"
#include "startup/CommandLine.h"
#include "startup/CommandTable.h"
#include "startup/SetUp.h"
#include "startup/ui/ApplicationObject.h"
#include "startup/ui/QtDialogs.h"
#include "startup/ui/TerminationSignals.h"
#include "writer/TaglineStealing.h"

#include <QApplication>
#include <QMetaObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

namespace iw {
namespace fs = std::filesystem;

namespace {

fs::path InstalledOrSource(const char* installed, const char* source)
{
    std::error_code ec;
    return fs::is_directory(installed, ec) ? fs::path(installed) : fs::path(source);
}

/// A termination signal closes the main window as the system menu does, so that the exit
/// steps run and the settings are written. Boxes and dialogs still open are closed first (a
/// question so closed is answered No or Cancel), and the window waits for its set-up to end.
class CloseOnSignal {
public:
    explicit CloseOnSignal(MainWindow& window) : window_(window) {}

    void setUpEnded() { setUpEnded_ = true; }

    void request()
    {
        if (!pending_) {
            pending_ = true;
            step();
        }
    }

private:
    void step()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        } else if (setUpEnded_) {
            window_.close();
            return;
        }
        QTimer::singleShot(50, &window_, [this] { step(); });
    }

    MainWindow& window_;
    bool setUpEnded_ = false;
    bool pending_ = false;
};

} // namespace

int RunApplication(int argc, char** argv)
{
    const std::string name =
        argc > 0 && argv[0] != nullptr ? fs::path(argv[0]).filename().string() : "inkwagon";
    switch (ParseCommandLine(argc, argv)) {
    case CommandLineAction::help:
        std::cout << UsageText(name);
        return 0;
    case CommandLineAction::version:
        std::cout << VersionText();
        return 0;
    case CommandLineAction::error:
        std::cerr << name << ": this program takes no arguments\n" << UsageText(name);
        return 2;
    case CommandLineAction::run:
        break;
    }

    // Too few descriptors hang the display connection beyond the reach of any signal: say so
    // once and end before it starts.
    if (const long limit = RaiseOpenFileLimit(); limit < kOpenFilesNeeded) {
        std::cerr << OpenFileLimitReport(limit);
        return 1;
    }

    QApplication app(argc, argv);
    SetUpApplicationObject();

    std::error_code ec;
    const fs::path startupDir = fs::current_path(ec);
    if (ec) {
        std::cerr << name << ": cannot find the current directory: " << ec.message() << "\n";
        return 1;
    }
    std::optional<QtInstanceLock> lock(std::in_place, startupDir);
    const bool alreadyRunning = !lock->acquire();

    const InstalledFiles files { InstalledOrSource(IW_SOUND_DIR, IW_SOURCE_SOUND_DIR),
                                 InstalledOrSource(IW_HELP_DIR, IW_SOURCE_HELP_DIR) };

    MainWindow window(MainCommandTable());
    QtPrompter prompter(&window, files.helpDir);
    PulseSoundDevice sound([](std::function<void()> call) {
        QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
    });
    SystemClock clock;
    QtDialogs dialogs(&window);
    ProcessRunner runner;
    CupsPrintService printer;
    Program program(Ports { prompter, sound, clock, window, window.messageArea(), dialogs, runner, &printer },
                    files);
    program.run.AlreadyRunning = alreadyRunning;
    program.desktop = DesktopSearch::FromEnvironment();
    program.messageShown = StealTagline;

    CloseOnSignal closer(window);
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::received, &window,
                     [&closer](int) { closer.request(); });

    // After a fatal file error (its report has been shown) the program ends at once: nothing is
    // saved, and no code that was waiting in an open dialog runs on.
    window.onFatal = [&lock] {
        lock.reset();
        std::fflush(nullptr);
        std::_Exit(1);
    };
    window.onClosing = [&program] {
        ShutDown(program);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    };
    window.setProgram(program);

    SetUpResult result = SetUpResult::running;
    if (!RunGuarded(program,
                    [&] { result = SetUpMainWindow(program, [&window] { window.startTitleClock(); }); })) {
        window.onFatal();
    }
    if (result == SetUpResult::already_running) {
        window.onClosing = nullptr;
        window.releaseProgram();
        return 0;
    }
    closer.setUpEnded();
    const int status = QApplication::exec();
    window.releaseProgram();
    return status;
}

} // namespace iw
