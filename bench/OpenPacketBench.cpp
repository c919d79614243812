// How long opening a large packet takes as the user gets it: menu command "Open QWK..." on the
// real main window, shown offscreen, from the packet manager's choice to the first message
// painted: the unpack by the built-in archive layer, the control file, the load with its
// progress box and lists (the drop-downs get every entry), the packet info box, the message.
// Beside it: the unpack alone (with the deflated ZIP members inflated straight from the file by
// ISA-L, as the open does, and with libarchive alone), and the unpack's parts (inflating,
// writing, syncing), so that the split is visible; and the process's peak memory over the open.
//
// The packets are made once, in a temporary directory (IW_BENCH_DIR chooses another parent):
// ZIPs of CONTROL.DAT with 40 conferences and MESSAGES.DAT of 100,000 messages (IW_BENCH_MESSAGES
// asks for another count, say 300000) of 3 to 13 blocks of ordinary text (over 100 MB unpacked),
// from and to a few thousand names; one packet on a few thousand subjects, one where every
// subject differs, as on a real board. After the runs `open_vs_inflate` is printed for each:
// the open to the first message painted (first of the run, lists filled) over inflating
// MESSAGES.DAT alone with libarchive (zlib), both measured in this run, against both goals: at
// most 1.2, and at most 0.6 since the packet's members are inflated with ISA-L. Only the boxes that would
// wait for the user are scripted: the packet manager chooses the packet, the packet info box closes at once;
// the load's progress box is the real one.

#include "BenchProcess.h"
#include "platform/Clock.h"
#include "startup/CommandTable.h"

#include "platform/ProcessRunner.h"
#include "platform/archive/ExtractArchive.h"
#include "platform/archive/WriteZip.h"
#include "program/CommandIds.h"
#include "program/Program.h"
#include "shell/ui/MainWindow.h"
#include "startup/Unarchiver.h"
#include "startup/ui/QtDialogs.h"
#include "store/DatabaseFiles.h"
#include "support/FakePorts.h"
#include "support/QwkFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TestProgram.h"

#include <QApplication>
#include <QEvent>
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

/// The messages of the packet: 100,000 (a large board's packet) or IW_BENCH_MESSAGES, or 1,000
/// for the smoke run that `make test` makes of every benchmark (IW_BENCH_SMOKE set).
int MessageCount()
{
    if (iw::bench::Smoke()) {
        return 1000;
    }
    const char* asked = std::getenv("IW_BENCH_MESSAGES");
    const int count = asked != nullptr ? std::atoi(asked) : 0;
    return count > 0 ? count : 100000;
}

/// Each benchmark's iterations: 5, or 1 in the smoke run.
int Runs()
{
    return iw::bench::Smoke() ? 1 : 5;
}
constexpr int kConferences = 40;
constexpr std::string_view kPacketName = "BENCH.QWK";
constexpr std::string_view kUserName = "JOHN SMITH";

// ---- the packet ---------------------------------------------------------------------------

struct Packet {
    fs::path root;           ///< the start-up directory; QWK/ and WORK/ inside
    fs::path file;           ///< QWK/BENCH.QWK
    int64_t unpacked = 0;    ///< bytes of its three files
    int64_t messages = 0;    ///< bytes of MESSAGES.DAT
    int64_t zipBytes = 0;    ///< bytes of the ZIP
    int count = 0;           ///< messages in MESSAGES.DAT
    bool headersDat = false; ///< the packet holds a HEADERS.DAT section for every message
    int qwkeLines = 0;       ///< messages whose body begins with a QWKE Subject: line
};

/// The subjects of a packet's messages.
enum class Subjects {
    repeated, ///< a few thousand, each on many messages
    distinct, ///< every message's subject its own
};

/// What the runs measured of one packet, for the ratio printed after them.
struct Figures {
    double openMs = 0;    ///< the first-of-run open to the first message painted, mean
    double inflateMs = 0; ///< inflating MESSAGES.DAT alone, mean
};

std::string ControlFile(int messages)
{
    std::string text = "Bench BBS\r\nTownsville\r\n555-0100\r\nSam Sysop\r\n00000,BENCH\r\n"
                       "03-07-1994,09:05:00\r\n" +
                       std::string(kUserName) + "\r\n\r\n0\r\n" + std::to_string(messages) + "\r\n" +
                       std::to_string(kConferences - 1) + "\r\n";
    for (int c = 0; c < kConferences; ++c) {
        text += std::to_string(c) + "\r\nConference " + std::to_string(c) + "\r\n";
    }
    // The board's screens, as every board names them after the conference list.
    return text + "WELCOME.TXT\r\nNEWS.TXT\r\nGOODBYE.TXT\r\n";
}

/// Lines of ordinary text that fill `bodyBlocks` blocks exactly (with their 0xE3 ends).
std::vector<std::string> BodyLines(std::mt19937& random, int bodyBlocks)
{
    static const std::array<std::string_view, 96> kWords {
        "the",    "board",  "modem",  "call",   "reply",    "message", "packet",  "sysop",      "upload",
        "file",   "door",   "game",   "night",  "baud",     "line",    "busy",    "again",      "thanks",
        "for",    "your",   "about",  "which",  "there",    "would",   "could",   "should",     "think",
        "know",   "just",   "only",   "really", "because",  "after",   "before",  "when",       "where",
        "and",    "but",    "not",    "with",   "this",     "that",    "from",    "have",       "will",
        "echo",   "net",    "node",   "mail",   "point",    "zone",    "fido",    "conference", "printer",
        "driver", "memory", "config", "batch",  "autoexec", "windows", "version", "update",     "problem",
        "fixed",  "works",  "great",  "never",  "always",   "maybe",   "tonight", "weekend",    "second",
        "first",  "last",   "people", "anyone", "someone",  "here",    "read",    "write",      "send",
        "sent",   "got",    "new",    "old",    "good",     "bad",     "long",    "short",      "time",
        "day",    "week",   "year",   "money",  "disk",
    };
    const size_t room = static_cast<size_t>(bodyBlocks) * 128;
    std::vector<std::string> lines;
    size_t used = 0;
    for (;;) {
        std::string line = random() % 6 == 0 ? "> " : "";
        const size_t width = 40 + random() % 33;
        while (line.size() < width) {
            line += kWords[random() % kWords.size()];
            line += random() % 9 == 0 ? ". " : " ";
        }
        line.pop_back();
        if (used + line.size() + 1 > room) {
            break;
        }
        used += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

/// The HEADERS.DAT section a current board writes for a message at `offset`: the whole fields,
/// its ids (every third one answers the one before it), the date with its zone, the route.
std::string HeadersSection(int64_t offset, int i, const iw::test::RecordParts& parts)
{
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(offset));
    std::string s = "[" + std::string(hex) + "]\n";
    s += "Conference: " + std::to_string(parts.conference) + "\n";
    s += "WhenWritten: 20260102030405-0500 40ec\n";
    s += "WhenImported: 20260102030410-0500 40ec\n";
    s += "WhenExported: 20260102030500-0500 40ec\n";
    s += "ExportedFrom: BENCH dove-net " + std::to_string(i + 1) + "\n";
    s += "Sender: " + parts.from + "\n";
    s += "SenderNetAddr: 1:2/3\n";
    s += "To: " + parts.to + "\n";
    s += "Subject: " + parts.subject + "\n";
    s += "Message-ID: <" + std::to_string(i + 1) + ".dove-net@bench.synchro.net>\n";
    if (i % 3 == 2) {
        s += "In-Reply-To: <" + std::to_string(i) + ".dove-net@bench.synchro.net>\n";
    }
    s += "Editor: SlyEdit 1.88 (2026-01-01)\nColumns: 80\nFormat: fixed\n\n";
    return s;
}

/// Writes the packet's files into `folder` (HEADERS.DAT too when `headersDat`); gives the size
/// of MESSAGES.DAT.
int64_t WriteMessages(const fs::path& folder, int messages, Subjects subjects, bool headersDat = false,
                      bool qwke = false)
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

    std::ofstream out(folder / "MESSAGES.DAT", std::ios::binary | std::ios::trunc);
    out << iw::test::MakeFirstBlock("Produced by Qmail");
    std::string headers;
    int64_t size = 128;
    for (int i = 0; i < messages; ++i) {
        iw::test::RecordParts parts;
        parts.to = random() % 10 == 0 ? "ALL" : name();
        parts.from = name();
        parts.subject = (random() % 3 == 0 ? "Re: " : "") + pick(topics) + " " +
                        std::to_string(subjects == Subjects::distinct ? i : static_cast<int>(random() % 500));
        parts.conference = static_cast<int>(random() % kConferences);
        parts.lines = BodyLines(random, 2 + static_cast<int>(random() % 11));
        if (qwke && i % 4 == 0) {
            // One in four with a subject longer than the header's field, as a QWKE board sends it.
            const std::string whole = parts.subject + " and what the thread has come to since";
            parts.subject = whole.substr(0, 25);
            parts.lines.insert(parts.lines.begin(), { "Subject: " + whole, "" });
        }
        const std::string record = iw::test::MakeRecord(parts);
        out << record;
        if (headersDat) {
            headers += HeadersSection(size, i, parts);
        }
        size += static_cast<int64_t>(record.size());
    }
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write the benchmark's MESSAGES.DAT");
    }
    if (headersDat) {
        iw::test::WriteFile(folder / "HEADERS.DAT", headers);
    }
    return size;
}

Packet MakePacket(const fs::path& root, Subjects subjects, bool headersDat, bool qwke = false)
{
    Packet packet;
    packet.root = root;
    packet.headersDat = headersDat;
    const fs::path making = root / "making";
    fs::create_directories(making);
    fs::create_directories(root / "QWK");
    packet.count = MessageCount();
    iw::test::WriteFile(making / "CONTROL.DAT", ControlFile(packet.count));
    iw::test::WriteFile(making / "WELCOME.TXT", "\x1b[1;33mWelcome to the Bench BBS\x1b[0m\r\n");
    packet.messages = WriteMessages(making, packet.count, subjects, headersDat, qwke);
    packet.qwkeLines = qwke ? (packet.count + 3) / 4 : 0;
    packet.unpacked = packet.messages + static_cast<int64_t>(fs::file_size(making / "CONTROL.DAT")) +
                      static_cast<int64_t>(fs::file_size(making / "WELCOME.TXT"));
    packet.file = root / "QWK" / kPacketName;
    std::vector<iw::ZipMember> members {
        { "CONTROL.DAT", making / "CONTROL.DAT" },
        { "MESSAGES.DAT", making / "MESSAGES.DAT" },
        { "WELCOME.TXT", making / "WELCOME.TXT" },
    };
    if (qwke) {
        iw::test::WriteFile(making / "TOREADER.EXT", "ALIAS Bench Reader\r\n");
        members.push_back({ "TOREADER.EXT", making / "TOREADER.EXT" });
    }
    if (headersDat) {
        members.push_back({ "HEADERS.DAT", making / "HEADERS.DAT" });
        packet.unpacked += static_cast<int64_t>(fs::file_size(making / "HEADERS.DAT"));
    }
    const iw::WriteResult written = iw::WriteZip(packet.file, members);
    if (!written.ok) {
        throw std::runtime_error(written.reason);
    }
    fs::remove_all(making);
    packet.zipBytes = static_cast<int64_t>(fs::file_size(packet.file));
    return packet;
}

// ---- memory -------------------------------------------------------------------------------

// ---- the open, with marks along the way ---------------------------------------------------

/// The moments of one open, from the ports and dialogs it passes through.
struct Timeline {
    enum Mark {
        start,
        unpack_begins,  ///< the wait cursor is set (the packet manager has chosen)
        unpack_ends,    ///< the wait cursor goes: WORK holds the new packet
        load_box_opens, ///< the walk asks for its progress box (the control file has been read)
        load_box_shown, ///< the real box is shown and painted
        walk_ends,      ///< the walk closes its box: the lists are filled
        packet_info,    ///< the packet info box would open (personal lists built, database chosen)
        opened,         ///< the command has returned: the first message is in the window
        painted,        ///< the window has been painted
        count
    };
    std::array<SteadyClock::time_point, count> at {};
    void mark(Mark m) { at[m] = SteadyClock::now(); }
    double ms(Mark from, Mark to) const
    {
        return std::chrono::duration<double, std::milli>(at[to] - at[from]).count();
    }
};

/// The main window as the program's window port, marking the unpack's wait cursor.
class MarkingWindow final : public iw::MainWindowPort {
public:
    MarkingWindow(iw::MainWindow& window, Timeline& timeline) : window_(window), timeline_(timeline) {}
    void show() override { window_.show(); }
    void setTitle(std::string_view title) override { window_.setTitle(title); }
    void moveTo(const iw::WindowRect& rect) override { window_.moveTo(rect); }
    void redraw() override { window_.redraw(); }
    iw::ScreenSize screenSize() const override { return window_.screenSize(); }
    void openDropDown(int id) override { window_.openDropDown(id); }
    void setBusy(bool busy) override
    {
        timeline_.mark(busy ? Timeline::unpack_begins : Timeline::unpack_ends);
        window_.setBusy(busy);
    }

private:
    iw::MainWindow& window_;
    Timeline& timeline_;
};

/// The real progress box, marking the end of the walk when the walk closes it.
class MarkingProgress final : public iw::LoadProgress {
public:
    MarkingProgress(std::unique_ptr<iw::LoadProgress> box, Timeline& timeline)
        : box_(std::move(box)), timeline_(timeline)
    {}
    ~MarkingProgress() override { timeline_.mark(Timeline::walk_ends); }
    void show(int64_t position, int64_t fileSize, int32_t messageCount) override
    {
        if (box_) {
            box_->show(position, fileSize, messageCount);
        }
    }

private:
    std::unique_ptr<iw::LoadProgress> box_;
    Timeline& timeline_;
};

/// The real progress box; the tests' recording dialogs for the boxes that wait for the user.
class BenchDialogs final : public iw::Dialogs {
public:
    BenchDialogs(QWidget* parent, Timeline& timeline) : real_(parent), timeline_(timeline)
    {
        recorded.choosePacket(0);
    }
    void run(iw::Program& p, iw::DialogModel& model) override
    {
        if (model.kind() == iw::DialogKind::packet_info) {
            timeline_.mark(Timeline::packet_info);
        }
        recorded.run(p, model);
    }
    std::unique_ptr<iw::LoadProgress> openLoadProgress(iw::Program& p) override
    {
        timeline_.mark(Timeline::load_box_opens);
        auto box = real_.openLoadProgress(p);
        timeline_.mark(Timeline::load_box_shown);
        return std::make_unique<MarkingProgress>(std::move(box), timeline_);
    }

    iw::test::RecordingDialogs recorded;

private:
    iw::QtDialogs real_;
    Timeline& timeline_;
};

/// Counts the paint events of a widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

/// The real main window, shown offscreen at its default place, bound to a program whose start-up
/// directory holds the packet's QWK directory and an empty WORK directory.
struct Session {
    explicit Session(const Packet& packet)
        : count(packet.count), headersDat(packet.headersDat), qwkeLines(packet.qwkeLines)
    {
        iw::Program& p = program;
        p.settings.StartupDir = packet.root.string();
        p.paths.QwkDir = (packet.root / "QWK").string();
        p.paths.WorkDir = (packet.root / "WORK").string();
        p.paths.RepDir = (packet.root / "REP").string();
        p.paths.BackupsDir = (packet.root / "BACKUPS").string();
        p.paths.DatabaseDir = (packet.root / "DATABASE").string();
        std::error_code ec;
        fs::remove_all(packet.root / "WORK", ec);
        fs::create_directories(packet.root / "WORK");
        iw::FillDatabaseList(p);
        window.setProgram(p);
        window.clientArea().installEventFilter(&clientPaints);
        window.show();
        QApplication::processEvents();
    }
    ~Session() { window.releaseProgram(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Menu command 101 as a click on it runs it, then the paint that shows the first message.
    void open()
    {
        timeline.mark(Timeline::start);
        window.runCommand(iw::MainWindow::Source::menu, iw::command::OpenQwk);
        timeline.mark(Timeline::opened);
        window.repaint(); // at once, as the event loop would right after the command
        QApplication::processEvents();
        timeline.mark(Timeline::painted);
    }

    /// Why the last open did not end with the packet's first message on screen; empty when it did.
    std::string fault(int paintsBefore) const
    {
        for (int m = Timeline::start + 1; m < Timeline::count; ++m) {
            if (timeline.at[m] < timeline.at[m - 1]) {
                return "the open skipped a step (mark " + std::to_string(m) + ")";
            }
        }
        const iw::Program& p = program;
        const auto expected = static_cast<decltype(p.lists.MessageList.size())>(count);
        if (p.run.MessageCount != count || p.lists.MessageList.size() != expected) {
            return "the packet was not loaded whole: " + std::to_string(p.run.MessageCount) + " messages";
        }
        if (p.lists.ConferenceList.size() != kConferences) {
            return "the conference list holds " + std::to_string(p.lists.ConferenceList.size()) + " entries";
        }
        if (!prompter.asked().empty()) {
            return "the open asked the user: " + prompter.asked().front().text;
        }
        if (p.ports.messageArea.text().empty()) {
            return "no message is shown";
        }
        if (headersDat &&
            (p.extrasIndex.entries.size() != static_cast<size_t>(count) || p.extras.MessageId.empty())) {
            return "HEADERS.DAT was not read with the packet";
        }
        if (p.extrasIndex.longEntries.size() != static_cast<size_t>(qwkeLines) && !headersDat) {
            return "the QWKE lines did not reach the list";
        }
        if (clientPaints.paints == paintsBefore) {
            return "the window was not painted";
        }
        return {};
    }

    Timeline timeline;
    iw::test::ScriptedPrompter prompter;
    iw::test::RecordingSoundDevice sound;
    iw::SystemClock clock;
    iw::MainWindow window { iw::MainCommandTable() };
    MarkingWindow windowPort { window, timeline };
    BenchDialogs dialogs { &window, timeline };
    iw::ProcessRunner runner;
    iw::Program program { iw::Ports { prompter, sound, clock, windowPort, window.messageArea(), dialogs,
                                      runner } };
    PaintCounter clientPaints;
    int count; ///< the messages the packet holds
    bool headersDat;
    int qwkeLines;
};

/// The whole open, each iteration over the previous packet's files in WORK (the first over an
/// empty WORK). `firstOfRun`: the first load of a run, which also fills the name and subject
/// lists; otherwise a later one, which does not. The memory counters are those of the first
/// open in the window, over empty lists: how far the peak (VmHWM) rose above the resident size
/// before it, and how much more stays resident after it.
void BM_OpenPacket(benchmark::State& state, const Packet* packet, bool firstOfRun, Figures* figures)
{
    Session session(*packet);
    iw::Program& p = session.program;
    struct Step {
        const char* name;
        Timeline::Mark from, to;
        double total = 0;
    };
    std::array<Step, 8> steps { {
        { "1_manager_ms", Timeline::start, Timeline::unpack_begins },
        { "2_unpack_ms", Timeline::unpack_begins, Timeline::unpack_ends },
        { "3_control_ms", Timeline::unpack_ends, Timeline::load_box_opens },
        { "4_box_open_ms", Timeline::load_box_opens, Timeline::load_box_shown },
        { "5_walk_ms", Timeline::load_box_shown, Timeline::walk_ends },
        { "6_after_walk_ms", Timeline::walk_ends, Timeline::packet_info },
        { "7_show_ms", Timeline::packet_info, Timeline::opened },
        { "8_paint_ms", Timeline::opened, Timeline::painted },
    } };
    double firstPeakGrowth = 0;
    double firstRssGrowth = 0;
    bool peakReset = false;
    std::string fault;
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstOfRun) {
            p.run.CollectNames = true;
            p.lists.NameList.clear();
            p.lists.SubjectList.clear();
        } else {
            p.run.CollectNames = false;
        }
        session.prompter.clear();
        const int paintsBefore = session.clientPaints.paints;
        malloc_trim(0);
        const double rssBefore = iw::bench::StatusBytes("VmRSS");
        peakReset = iw::bench::ResetPeak();
        const double peakBefore = iw::bench::StatusBytes("VmHWM");
        state.ResumeTiming();

        session.open();

        state.PauseTiming();
        if (first) {
            firstPeakGrowth = iw::bench::StatusBytes("VmHWM") - (peakReset ? rssBefore : peakBefore);
            firstRssGrowth = iw::bench::StatusBytes("VmRSS") - rssBefore;
            first = false;
        }
        for (Step& step : steps) {
            step.total += session.timeline.ms(step.from, step.to);
        }
        fault = session.fault(paintsBefore);
        state.ResumeTiming();
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    double wholeMs = 0;
    for (const Step& step : steps) {
        state.counters[step.name] = n > 0 ? step.total / n : 0;
        wholeMs += state.counters[step.name];
    }
    state.counters["open_to_paint_ms"] = wholeMs;
    if (firstOfRun && fault.empty()) {
        figures->openMs = wholeMs;
    }
    state.counters["messages"] = p.run.MessageCount;
    state.counters["names"] = p.lists.NameList.size();
    state.counters["unpacked_MB"] = static_cast<double>(packet->unpacked) / 1e6;
    state.counters["zip_MB"] = static_cast<double>(packet->zipBytes) / 1e6;
    state.counters["VmHWM_MB"] = iw::bench::StatusBytes("VmHWM") / 1e6;
    state.counters["peak_reset"] = peakReset ? 1 : 0;
    state.counters["peak_growth_MB"] = firstPeakGrowth / 1e6;
    state.counters["peak_growth_B_per_msg"] = firstPeakGrowth / packet->count;
    state.counters["kept_B_per_msg"] = firstRssGrowth / packet->count;
}

// ---- the unpack and its parts -------------------------------------------------------------

/// ExtractArchive alone, into a fresh folder each time (as the open's private folder is): as the
/// open unpacks, or with `libarchiveOnly` every member inflated by libarchive (zlib).
void BM_ExtractArchive(benchmark::State& state, const Packet* packet, bool libarchiveOnly)
{
    const fs::path into = packet->root / "extract";
    iw::ProcessRunner runner;
    iw::ExtractLimits limits;
    limits.directZipInflate = !libarchiveOnly;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(into, ec);
        fs::create_directories(into);
        state.ResumeTiming();
        const iw::ExtractResult result = iw::ExtractArchive(packet->file, into, runner, limits);
        if (!result.ok || result.written.size() != 3) {
            state.SkipWithError(result.ok ? "the packet did not give its three files"
                                          : result.reason.c_str());
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(into, ec);
    state.SetBytesProcessed(state.iterations() * packet->unpacked);
}

/// Inflates the ZIP `file` with libarchive into `buffer`, writing nothing: every member, or only
/// the one named `only`. Gives the bytes inflated; none when libarchive cannot open the file.
std::optional<int64_t> Inflate(const fs::path& file, std::vector<char>& buffer, std::string_view only = {})
{
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, file.c_str(), buffer.size()) != ARCHIVE_OK) {
        archive_read_free(a);
        return std::nullopt;
    }
    int64_t total = 0;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        if (!only.empty() && std::string_view(archive_entry_pathname(entry)) != only) {
            archive_read_data_skip(a);
            continue;
        }
        for (la_ssize_t got; (got = archive_read_data(a, buffer.data(), buffer.size())) > 0;) {
            total += got;
        }
    }
    archive_read_free(a);
    return total;
}

/// libarchive inflating the packet into a buffer, writing nothing: the floor of any unpack.
void BM_InflateOnly(benchmark::State& state, const Packet* packet)
{
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        const std::optional<int64_t> total = Inflate(packet->file, buffer);
        if (!total) {
            state.SkipWithError("libarchive cannot open the packet");
            break;
        }
        benchmark::DoNotOptimize(*total);
        if (*total != packet->unpacked) {
            state.SkipWithError("the packet did not inflate whole");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * packet->unpacked);
}

/// libarchive inflating MESSAGES.DAT alone into a buffer, the other files skipped: the floor the
/// open is measured against.
void BM_InflateMessages(benchmark::State& state, const Packet* packet, Figures* figures)
{
    std::vector<char> buffer(64 * 1024);
    double totalMs = 0;
    for (auto _ : state) {
        const auto begin = SteadyClock::now();
        const std::optional<int64_t> total = Inflate(packet->file, buffer, "MESSAGES.DAT");
        if (!total) {
            state.SkipWithError("libarchive cannot open the packet");
            break;
        }
        benchmark::DoNotOptimize(*total);
        totalMs += std::chrono::duration<double, std::milli>(SteadyClock::now() - begin).count();
        if (*total != packet->messages) {
            state.SkipWithError("MESSAGES.DAT did not inflate whole");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    figures->inflateMs = n > 0 ? totalMs / n : 0;
    state.counters["inflate_ms"] = figures->inflateMs;
    state.SetBytesProcessed(state.iterations() * packet->messages);
}

/// Writing as many bytes as the unpack writes, in 64 KiB writes, and one fsync at the end (the
/// archive layer waits for its files' bytes once, after the last): what the unpack costs beyond
/// inflating.
void BM_WriteAndSync(benchmark::State& state, const Packet* packet)
{
    const fs::path file = packet->root / "written.dat";
    std::string block;
    while (block.size() < 64 * 1024) {
        block += "the board said about it, and the sysop wrote back on the same night. ";
    }
    block.resize(64 * 1024);
    double writeMs = 0;
    double syncMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(file.c_str());
        state.ResumeTiming();
        const auto begin = SteadyClock::now();
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            state.SkipWithError("cannot create the file");
            break;
        }
        bool ok = true;
        for (int64_t left = packet->unpacked; left > 0 && ok;) {
            const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
            ok = ::write(fd, block.data(), n) == static_cast<ssize_t>(n);
            left -= static_cast<int64_t>(n);
        }
        const auto written = SteadyClock::now();
        ok = ::fsync(fd) == 0 && ok;
        ::close(fd);
        const auto synced = SteadyClock::now();
        if (!ok) {
            state.SkipWithError("the write failed");
            break;
        }
        writeMs += std::chrono::duration<double, std::milli>(written - begin).count();
        syncMs += std::chrono::duration<double, std::milli>(synced - written).count();
    }
    ::unlink(file.c_str());
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["write_ms"] = writeMs / n;
    state.counters["fsync_ms"] = syncMs / n;
    state.SetBytesProcessed(state.iterations() * packet->unpacked);
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The packet lies on a real disk by default (the system's temporary directory), since the
    // unpack syncs what it writes.
    const char* parent = std::getenv("IW_BENCH_DIR");
    std::string pattern =
        ((parent != nullptr ? fs::path(parent) : fs::temp_directory_path()) / "iw-open-bench-XXXXXX")
            .string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const fs::path root = pattern;
    int status = 0;
    try {
        struct Variant {
            const char* name;
            Subjects subjects;
            bool headersDat;
            Packet packet;
            Figures figures;
            bool qwke = false;
        };
        // The third is the first with a HEADERS.DAT section for every message, as Synchronet
        // sends: its MESSAGES.DAT is the first's, byte for byte.
        // The fourth has QWKE Subject: lines at the top of one body in four, and TOREADER.EXT.
        std::array<Variant, 4> variants { {
            { "repeated_subjects", Subjects::repeated, false, {}, {} },
            { "distinct_subjects", Subjects::distinct, false, {}, {} },
            { "repeated_subjects_headers_dat", Subjects::repeated, true, {}, {} },
            { "repeated_subjects_qwke", Subjects::repeated, false, {}, {}, true },
        } };
        for (Variant& v : variants) {
            const fs::path folder = root / v.name;
            fs::create_directories(folder);
            v.packet = MakePacket(folder, v.subjects, v.headersDat, v.qwke);
        }
        for (Variant& v : variants) {
            const std::string tag = std::string("/") + v.name;
            benchmark::RegisterBenchmark(("BM_OpenPacket" + tag + "/first_of_run").c_str(), BM_OpenPacket,
                                         &v.packet, true, &v.figures)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(Runs());
            benchmark::RegisterBenchmark(("BM_OpenPacket" + tag + "/later_in_run").c_str(), BM_OpenPacket,
                                         &v.packet, false, &v.figures)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(Runs());
            benchmark::RegisterBenchmark(("BM_InflateMessages" + tag).c_str(), BM_InflateMessages, &v.packet,
                                         &v.figures)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(Runs());
        }
        const Packet& packet = variants[0].packet;
        benchmark::RegisterBenchmark("BM_ExtractArchive", BM_ExtractArchive, &packet, false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Runs());
        benchmark::RegisterBenchmark("BM_ExtractArchive/libarchive_only", BM_ExtractArchive, &packet, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Runs());
        benchmark::RegisterBenchmark("BM_InflateOnly", BM_InflateOnly, &packet)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Runs());
        benchmark::RegisterBenchmark("BM_WriteAndSync", BM_WriteAndSync, &packet)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Runs());
        benchmark::RunSpecifiedBenchmarks();
        for (const Variant& v : variants) {
            if (v.figures.openMs > 0 && v.figures.inflateMs > 0) {
                const double ratio = v.figures.openMs / v.figures.inflateMs;
                std::printf("%s, %d messages: open %.1f ms / inflate MESSAGES.DAT %.1f ms: "
                            "open_vs_inflate %.3f (goal: at most 1.2, %s; with ISA-L at most 0.6, %s)\n",
                            v.name, v.packet.count, v.figures.openMs, v.figures.inflateMs, ratio,
                            ratio <= 1.2 ? "met" : "not met", ratio <= 0.6 ? "met" : "not met");
            }
        }
        const Figures& plain = variants[0].figures;
        const Figures& headers = variants[2].figures;
        if (plain.openMs > 0 && headers.openMs > 0) {
            std::printf("open with HEADERS.DAT %.1f ms / open without %.1f ms: headers_vs_plain %.3f "
                        "(goal: at most 1.3)\n",
                        headers.openMs, plain.openMs, headers.openMs / plain.openMs);
        }
        const Figures& qwke = variants[3].figures;
        if (plain.openMs > 0 && qwke.openMs > 0) {
            std::printf("open with QWKE lines %.1f ms / open without %.1f ms: qwke_vs_plain %.3f\n",
                        qwke.openMs, plain.openMs, qwke.openMs / plain.openMs);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "OpenPacketBench: %s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}
