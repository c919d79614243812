#pragma once
// What the benchmarks that time whole starts share: each start is this program run again as a
// child (--child=<kind>) in a directory, timed from its launch to its end; the child ends at
// once when what it waits for has been shown and painted. The floor they are measured against
// is a bare Qt window with one message box.

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace iw::bench {

/// Ends the child at once: the end of the start, without the teardown that a start does not
/// include.
[[noreturn]] inline void EndChild(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

/// The floor: a bare window and one message box over it, both painted.
[[noreturn]] inline void RunBare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();
    QMessageBox box(QMessageBox::Information, "Bench", "Hello from a bare window.", QMessageBox::Ok, &window);
    box.show();
    box.repaint();
    window.repaint();
    QApplication::processEvents();
    EndChild(0);
}

/// Runs `self` as a child of `kind` in `dir`, its command line before it when `wrapper` is given
/// (a tracer); gives its time from launch to end in ms, or a negative value when it failed.
inline double TimeChild(const std::string& self, const std::string& kind, const std::filesystem::path& dir,
                        const std::vector<std::string>& wrapper = {})
{
    const std::string arg = "--child=" + kind;
    std::vector<std::string> words = wrapper;
    words.push_back(self);
    words.push_back(arg);
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) {
            std::_Exit(126);
        }
        ::execvp(argv[0], argv.data());
        std::_Exit(127);
    }
    if (pid < 0) {
        return -1;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: the %s start failed (status %d)\n", kind.c_str(), status);
        return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace iw::bench
