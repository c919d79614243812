// How long a start takes that opens a small packet, as a board's daily packet is: 2,000 messages
// in 22 files (the control file, MESSAGES.DAT, the index files, DOOR.ID and the three screens),
// against a bare Qt window with one message box. Each start is a process of its own (this
// program run again with --child=packet or --child=bare), timed from its launch to its end.
//
// The packet start is the program's own start in a start-up directory whose QWK directory holds
// the packet and whose WORK directory is empty (emptied again before every start): start-up
// offers the packet, unpacks it with the built-in archive layer, reads the control file, loads
// the INBOX with the real progress box, shows the packet information and the first message, and
// ends when the About box over the idle window is shown and painted. The boxes that would wait
// for the user are the tests' recording dialogs (the packet manager chooses the packet); the
// prompter and the sound device are the tests' doubles. Offscreen.
//
// Printed: the medians of both and `packet_start_minus_bare_qt_ms` (the goal: at most 40), and
// the sync calls (fsync, fdatasync, syncfs, sync) of one packet start, counted by strace when it
// is installed.

#include "BenchChild.h"
#include "BenchProcess.h"
#include "platform/Clock.h"
#include "platform/ProcessRunner.h"
#include "platform/archive/WriteZip.h"
#include "program/Program.h"
#include "shell/ui/MainWindow.h"
#include "startup/CommandTable.h"
#include "startup/SetUp.h"
#include "startup/ui/QtDialogs.h"
#include "support/FakePorts.h"
#include "support/QwkFixtures.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 2000;
constexpr int kConferences = 15;

/// The recording dialogs for the boxes that wait for the user, the real progress box; the About
/// box, once shown and painted, ends the start.
class PacketStartDialogs final : public iw::Dialogs {
public:
    explicit PacketStartDialogs(QWidget* parent) : real_(parent) { recorded_.choosePacket(0); }
    void run(iw::Program& program, iw::DialogModel& model) override
    {
        if (model.kind() != iw::DialogKind::about) {
            recorded_.run(program, model);
            return;
        }
        if (program.run.MessageCount != kMessages) {
            std::fprintf(stderr, "SmallPacketBench: the start did not open the packet (%d messages)\n",
                         program.run.MessageCount);
            iw::bench::EndChild(5);
        }
        QTimer::singleShot(0, qApp, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->repaint();
            }
            QApplication::processEvents();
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
    iw::test::RecordingDialogs recorded_;
};

[[noreturn]] void RunPacketStart(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Inkwagon");
    QApplication::setQuitOnLastWindowClosed(false);
    iw::MainWindow window(iw::MainCommandTable());
    iw::test::ScriptedPrompter prompter;
    iw::test::RecordingSoundDevice sound;
    iw::SystemClock clock;
    PacketStartDialogs dialogs(&window);
    iw::ProcessRunner runner;
    iw::Program program(iw::Ports { prompter, sound, clock, window, window.messageArea(), dialogs, runner });
    window.setProgram(program);
    iw::SetUpMainWindow(program, [&window] { window.startTitleClock(); });
    std::fprintf(stderr, "SmallPacketBench: the start ended without its About box\n");
    window.releaseProgram();
    iw::bench::EndChild(3);
}

void WriteText(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// The packet's 22 files in `making`, zipped into `packet`.
void MakePacket(const fs::path& making, const fs::path& packet)
{
    fs::create_directories(making);
    std::string control = "Small BBS\r\nTownsville\r\n555-0100\r\nSam Sysop\r\n00000,SMALL\r\n"
                          "03-07-1994,09:05:00\r\nJOHN SMITH\r\n\r\n0\r\n" +
                          std::to_string(kMessages) + "\r\n" + std::to_string(kConferences - 1) + "\r\n";
    for (int c = 0; c < kConferences; ++c) {
        control += std::to_string(c) + "\r\nConference " + std::to_string(c) + "\r\n";
    }
    control += "WELCOME\r\nNEWS\r\nGOODBYE\r\n";
    std::vector<std::string> names { "CONTROL.DAT", "MESSAGES.DAT", "DOOR.ID",     "WELCOME",
                                     "NEWS",        "GOODBYE",      "PERSONAL.NDX" };
    WriteText(making / "CONTROL.DAT", control);
    WriteText(making / "DOOR.ID", "DOOR = BenchDoor\r\nVERSION = 1.0\r\nCONTROLNAME = BENCH\r\n");
    WriteText(making / "WELCOME", "\x1b[1;33mWelcome to the Small BBS\x1b[0m\r\n");
    WriteText(making / "NEWS", "Nothing new today.\r\n");
    WriteText(making / "GOODBYE", "Call again!\r\n");

    std::mt19937 random(1994);
    std::string messages = iw::test::MakeFirstBlock("Produced by Qmail");
    std::array<std::string, kConferences> indexes;
    std::string personal;
    for (int i = 0; i < kMessages; ++i) {
        iw::test::RecordParts parts;
        parts.to = random() % 10 == 0 ? "JOHN SMITH" : "ALL";
        parts.from = "CALLER " + std::to_string(random() % 300);
        parts.subject = "Topic " + std::to_string(i);
        parts.conference = static_cast<int>(random() % kConferences);
        for (unsigned lines = 3 + random() % 20; lines > 0; --lines) {
            parts.lines.push_back("A line of an ordinary message on an ordinary board, number " +
                                  std::to_string(lines));
        }
        const std::string index(5, static_cast<char>(i % 251)); // a record number and a conference
        indexes[static_cast<size_t>(parts.conference)] += index;
        if (parts.to == "JOHN SMITH") {
            personal += index;
        }
        messages += iw::test::MakeRecord(parts);
    }
    WriteText(making / "MESSAGES.DAT", messages);
    WriteText(making / "PERSONAL.NDX", personal);
    for (int c = 0; c < kConferences; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.NDX", c);
        names.emplace_back(name);
        WriteText(making / name, indexes[static_cast<size_t>(c)]);
    }
    std::vector<iw::ZipMember> members;
    for (const std::string& n : names) {
        members.push_back({ n, making / n });
    }
    const iw::WriteResult written = iw::WriteZip(packet, members);
    if (!written.ok) {
        throw std::runtime_error(written.reason);
    }
}

/// Empties WORK, so that the next start finds the packet waiting and none unpacked.
void EmptyWork(const fs::path& dir)
{
    std::error_code ec;
    fs::remove_all(dir / "WORK", ec);
    fs::remove_all(dir / "BACKUPS", ec);
}

/// The sync calls of one packet start, traced by strace; -1 when it cannot be traced.
int CountSyncCalls(const std::string& self, const fs::path& dir)
{
    const fs::path log = dir / "strace.log";
    EmptyWork(dir);
    if (iw::bench::TimeChild(
            self, "packet", dir,
            { "strace", "-f", "-qq", "-e", "trace=fsync,fdatasync,syncfs,sync", "-o", log.string() }) < 0) {
        return -1;
    }
    std::ifstream in(log);
    int calls = 0;
    for (std::string line; std::getline(in, line);) {
        // Only the traced calls are logged, besides the children's ends and signals.
        if (line.find("resumed>") == std::string::npos && line.find("sync") != std::string::npos) {
            ++calls;
        }
    }
    fs::remove(log);
    return calls;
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
        if (std::strcmp(argv[i], "--child=packet") == 0) {
            RunPacketStart(argc, argv);
        }
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string pattern = (fs::temp_directory_path() / "iw-small-packet-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const fs::path dir = pattern;
    int status = 0;
    try {
        fs::create_directories(dir / "QWK");
        MakePacket(dir / "making", dir / "QWK" / "SMALL.QWK");
        fs::remove_all(dir / "making");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SmallPacketBench: %s\n", e.what());
        status = 1;
    }
    const int runs = iw::bench::Smoke() ? 1 : 15;
    // One start of each before the timed ones: the first start in the folder writes its
    // settings, and the libraries come into the page cache.
    EmptyWork(dir);
    if (status == 0 &&
        (iw::bench::TimeChild(self, "packet", dir) < 0 || iw::bench::TimeChild(self, "bare", dir) < 0)) {
        status = 1;
    }
    std::vector<double> packet;
    std::vector<double> bare;
    for (int i = 0; i < runs && status == 0; ++i) {
        EmptyWork(dir);
        const double p = iw::bench::TimeChild(self, "packet", dir);
        const double b = iw::bench::TimeChild(self, "bare", dir);
        if (p < 0 || b < 0) {
            status = 1;
            break;
        }
        packet.push_back(p);
        bare.push_back(b);
    }
    const int syncs = status == 0 ? CountSyncCalls(self, dir) : -1;
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (status != 0) {
        std::printf("ERROR OCCURRED: a start failed\n");
        return status;
    }
    const double packetMs = iw::bench::Median(packet);
    const double bareMs = iw::bench::Median(bare);
    std::printf("starts: %d of each, medians; the packet: %d messages in 22 files\n", runs, kMessages);
    std::printf("packet_start_ms                %8.1f\n", packetMs);
    std::printf("bare_qt_startup_ms             %8.1f\n", bareMs);
    std::printf("packet_start_minus_bare_qt_ms  %8.1f   (goal: at most 40)\n", packetMs - bareMs);
    if (syncs >= 0) {
        std::printf("sync_calls_of_a_packet_start   %8d\n", syncs);
    } else {
        std::printf("sync_calls_of_a_packet_start        n/a (strace could not trace the start)\n");
    }
    return 0;
}
