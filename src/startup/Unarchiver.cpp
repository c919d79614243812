#include "startup/Unarchiver.h"

#include "accessories/TextViewers.h"
#include "filters/MailRouter.h"
#include "platform/CommandLine.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/PrivateFolder.h"
#include "platform/RetiredFiles.h"
#include "platform/archive/ExtractArchive.h"
#include "program/DatabaseRef.h"
#include "program/Program.h"
#include "program/StringList.h"
#include "reader/Loading.h"
#include "reader/MessageView.h"
#include "startup/ControlFile.h"
#include "startup/PacketManager.h"
#include "store/PacketExtras.h"
#include "store/StreamedLoad.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The packet's message file, which becomes the INBOX.
constexpr std::string_view kMessagesFile = kInboxFile;
constexpr std::string_view kControlFile = "CONTROL.DAT";
/// The reply files of the OUTBOX: never written, moved or removed by an unpack.
constexpr std::string_view kOutboxMask = "*.msg";
/// The files a packet leaves in WORK, which the next packet's files replace.
constexpr std::array<std::string_view, 9> kPacketFileMasks {
    "control.dat", "messages.dat", "*.ndx",   "door.id",      "welcome.*",
    "newfiles.*",  "goodbye.*",    "blt-*.*", "toreader.ext",
};
/// The program's own files (settings, taglines, word list, phone list, lock, folder databases,
/// sounds, the print and editor files, reply packets, the OUTBOX's side files, the twit list,
/// the router's rules, the conference groups, and the conference requests waiting in WORK for
/// the next reply packet). The WORK directory may be the start-up directory where they live, so
/// a packet never writes a file of these names, however it spells them.
constexpr std::array<std::string_view, 16> kOwnFileMasks {
    "iw.cfg", "iw.pth", "iw.tag", "iw.spl",    "iw.phn",       "inkwagon.lck", "iw.twt", "iw.rte",
    "*.db",   "*.wav",  "*.rep",  "print.txt", "useredit.txt", "*.hdr",        "*.grp",  "todoor.ext",
};
/// Private folders inside WORK: the new packet before it is put in place, and the previous
/// packet's files while an outside unarchiver runs.
constexpr std::string_view kStagingPrefix = ".inkwagon-packet-";
constexpr std::string_view kSetAsidePrefix = ".inkwagon-previous-";
/// An unarchiver that has not ended by then is taken to hang and is stopped.
constexpr std::chrono::minutes kUnarchiverTimeout { 10 };
/// At most this many left-out entries are named to the user.
constexpr size_t kNamedRefusals = 8;

bool IsPacketFile(std::string_view name)
{
    return std::any_of(kPacketFileMasks.begin(), kPacketFileMasks.end(),
                       [name](std::string_view mask) { return MatchesMask(name, mask); });
}

bool IsOutboxFile(std::string_view name)
{
    return MatchesMask(name, kOutboxMask);
}

bool IsOwnFile(std::string_view name)
{
    return std::any_of(kOwnFileMasks.begin(), kOwnFileMasks.end(),
                       [name](std::string_view mask) { return MatchesMask(name, mask); });
}

/// A file or a link (never a folder) at `path`; a link is not followed.
bool IsFileOrLink(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && (fs::is_regular_file(status) || fs::is_symlink(status));
}

/// A fresh private folder in `dir`, or none (errno tells why).
std::optional<fs::path> MakePrivateFolder(const fs::path& dir, std::string_view prefix)
{
    std::string pattern = (dir / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    return fs::path(pattern);
}

/// The wait cursor for as long as it lives.
class BusyWindow {
public:
    explicit BusyWindow(MainWindowPort& window) : window_(window) { window_.setBusy(true); }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    ~BusyWindow() { window_.setBusy(false); }

private:
    MainWindowPort& window_;
};

/// The names of the files and links directly in `dir` for which `wanted` holds.
template <typename Wanted>
std::vector<std::string> FilesIn(const fs::path& dir, Wanted wanted)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (wanted(name) && IsFileOrLink(it->path())) {
            names.push_back(name);
        }
    }
    return names;
}

void RemoveFile(const fs::path& path)
{
    std::error_code ec;
    if (!fs::remove(path, ec) && ec) {
        throw FatalFileError("erase", path, ec.value());
    }
}

std::string NotAPacket(const std::string& packetName, std::string_view missing)
{
    return packetName + " was unpacked, but it holds no " + std::string(missing) +
           ". It is not a QWK packet.";
}

std::string EncryptedPacket(const std::string& packetName, std::string_view file)
{
    return packetName + " is encrypted: its " + std::string(file) +
           " is protected by a password, and Inkwagon cannot open protected packets.";
}

/// Why the unpacked files `names` are no QWK packet; empty when they hold both files it needs.
/// A needed file that the archive layer passed over as protected by a password (`extracted`)
/// makes the packet an encrypted one.
std::string MissingPacketFile(const std::string& packetName, const std::vector<std::string>& names,
                              const ExtractResult* extracted = nullptr)
{
    for (std::string_view needed : { kMessagesFile, kControlFile }) {
        const bool found = std::any_of(names.begin(), names.end(), [needed](const std::string& n) {
            return CompareNoCase(n, needed) == 0;
        });
        if (!found && extracted && WasEncrypted(*extracted, needed)) {
            return EncryptedPacket(packetName, needed);
        }
        if (!found) {
            return NotAPacket(packetName, needed);
        }
    }
    return {};
}

/// Tells the user which entries the archive layer refused as hostile (links, absolute paths,
/// ".." parts, devices); the rest of the packet is open.
void TellRefusals(Program& program, const std::string& packetName, const std::vector<SkippedEntry>& skipped)
{
    std::string text;
    size_t named = 0;
    size_t refused = 0;
    for (const SkippedEntry& s : skipped) {
        if (!IsRefusal(s.reason)) {
            continue;
        }
        ++refused;
        if (named < kNamedRefusals) {
            text += "\r\n" + s.name + ": " + std::string(DescribeSkipReason(s.reason));
            ++named;
        }
    }
    if (refused == 0) {
        return;
    }
    if (refused > named) {
        text += "\r\n... and " + std::to_string(refused - named) + " more";
    }
    program.ports.prompter.tell("Some entries of " + packetName + " were not unpacked, for safety:" + text);
}

/// Tells the user which files of the packet were left out because they bear the names of the
/// program's own files.
void TellKept(Program& program, const std::string& packetName, const std::vector<std::string>& kept)
{
    if (kept.empty()) {
        return;
    }
    std::string text;
    for (size_t i = 0; i < kept.size() && i < kNamedRefusals; ++i) {
        text += "\r\n" + kept[i];
    }
    if (kept.size() > kNamedRefusals) {
        text += "\r\n... and " + std::to_string(kept.size() - kNamedRefusals) + " more";
    }
    program.ports.prompter.tell("Some files of " + packetName +
                                " were not unpacked: they have the names of Inkwagon's own files, which a "
                                "packet may not replace:" +
                                text);
}

/// Puts the files unpacked into `staging` in place of the previous packet's in `work`. The old
/// control file goes first and the new one comes last, so that a crash on the way leaves no
/// control file beside a mix of the two packets' files. The files are on disk already (the
/// archive layer made them durable all at once); WORK is synced before the control file comes,
/// and once more after it. The old files are held by `retired` as they go, so that their
/// blocks are freed later, off this thread.
void ReplacePacketFiles(const fs::path& work, const fs::path& staging, const std::vector<std::string>& names,
                        RetiredFiles& retired)
{
    const std::set<std::string, LessNoCase> incoming(names.begin(), names.end());
    const std::set<std::string> exact(names.begin(), names.end());

    // The previous packet's files, and other spellings of the names that come (control.dat
    // beside CONTROL.DAT would be found first). A name that comes in the same spelling is
    // replaced by the rename below.
    std::vector<std::string> old = FilesIn(work, [&](const std::string& n) {
        if (IsOutboxFile(n)) {
            return false;
        }
        return CompareNoCase(n, kControlFile) == 0 ||
               (!exact.contains(n) && (IsPacketFile(n) || incoming.contains(n)));
    });
    std::stable_partition(old.begin(), old.end(),
                          [](const std::string& n) { return CompareNoCase(n, kControlFile) == 0; });
    for (const std::string& name : old) {
        retired.keep(work / name);
        RemoveFile(work / name);
    }

    std::vector<std::string> order(names.begin(), names.end());
    std::stable_partition(order.begin(), order.end(),
                          [](const std::string& n) { return CompareNoCase(n, kControlFile) != 0; });
    bool controlComing = false;
    for (const std::string& name : order) {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(work / name, ec))) {
            continue; // a folder of that name is in the way; the packet does without the file
        }
        if (!controlComing && CompareNoCase(name, kControlFile) == 0) {
            SyncFolder(work); // every other file is in place before the control file is
            controlComing = true;
        }
        retired.keep(work / name); // the file this one replaces, if any
        RenameFileUnsynced(staging / name, work / name);
    }
    SyncFolder(work);
}

/// Watches the built-in unpack for the INBOX's load: keeps the control file's bytes, and when
/// the message file comes after it, walks it into a StreamedLoad as it is inflated; indexes
/// HEADERS.DAT as it is inflated. A packet whose message file comes before its control file,
/// or that holds any of these files twice in other spellings, or whose archive gives no size
/// for its message file, is loaded after the unpack as before.
///
/// Each file is read by a reader of its own, which only that file's calls touch: a large file
/// may be read on a thread of the archive layer's, beside the files after it. The counts are
/// kept by begins(), on the extraction's thread; what the readers made is taken only after the
/// extraction has returned.
class PacketWatcher final : public UnpackWatcher {
public:
    explicit PacketWatcher(const Program& program) : program_(program) {}

    File* begins(std::string_view name, std::int64_t claimedSize) override
    {
        try {
            if (CompareNoCase(name, kControlFile) == 0) {
                ++controlFiles_;
                if (controlFiles_ == 1) {
                    control_ = std::make_unique<ControlReader>();
                    return control_.get();
                }
            } else if (CompareNoCase(name, kHeadersFileName) == 0) {
                // Its index is built as it comes, beside the decoder that works ahead.
                ++headersFiles_;
                if (headersFiles_ == 1) {
                    headers_ = std::make_unique<HeadersReader>(name, claimedSize);
                    return headers_.get();
                }
            } else if (CompareNoCase(name, kMessagesFile) == 0) {
                ++messageFiles_;
                // The control file has come whole before: it was read on this thread, or its
                // reader has said so.
                if (messageFiles_ == 1 && controlFiles_ == 1 && control_ && control_->whole() &&
                    claimedSize >= 0) {
                    ControlFileContents contents = ParseControlFile(control_->text);
                    messages_ =
                        std::make_unique<MessagesReader>(program_, name, claimedSize, std::move(contents));
                    return messages_.get();
                }
            }
        } catch (...) {
            // out of memory: the load comes after the unpack
        }
        return nullptr;
    }

    /// The load made, none when the packet's files were not as it needs.
    std::optional<PreparedLoad> take()
    {
        if (controlFiles_ != 1 || messageFiles_ != 1 || !messages_) {
            return std::nullopt;
        }
        return std::exchange(messages_->prepared, std::nullopt);
    }

    /// The reading of HEADERS.DAT made, none when the packet held none, or two, or the file did
    /// not come whole.
    std::optional<PreparedSideFile> takeHeaders()
    {
        if (headersFiles_ != 1 || !headers_ || !headers_->whole) {
            return std::nullopt;
        }
        return std::exchange(headers_->side, std::nullopt);
    }

private:
    /// The control file's bytes, up to the most a control file may hold (a longer one is
    /// refused when it is read).
    struct ControlReader final : File {
        void bytes(std::string_view data) override
        {
            try {
                if (!tooLong && text.size() + data.size() <= kMaxControlFileBytes) {
                    text.append(data);
                    return;
                }
            } catch (...) {
                // out of memory: the control file is read after the unpack
            }
            tooLong = true;
            text.clear();
        }
        void ends() override { whole_.store(!tooLong, std::memory_order_release); }
        /// The text has come whole (and may be read).
        bool whole() const { return whole_.load(std::memory_order_acquire); }

        std::string text;
        bool tooLong = false;

    private:
        std::atomic<bool> whole_ { false };
    };

    /// The message file walked into the lists as it comes.
    struct MessagesReader final : File {
        MessagesReader(const Program& program, std::string_view name, std::int64_t claimedSize,
                       ControlFileContents contents)
        {
            load.emplace(program, std::string(name), claimedSize, std::move(contents.userName),
                         std::move(contents.conferences));
        }
        void bytes(std::string_view data) override
        {
            try {
                if (load) {
                    load->push(data);
                }
            } catch (...) {
                load.reset();
            }
        }
        void ends() override
        {
            try {
                if (load) {
                    prepared = load->finish();
                }
            } catch (...) {
                prepared.reset();
            }
            load.reset();
        }

        std::optional<StreamedLoad> load;
        std::optional<PreparedLoad> prepared;
    };

    /// HEADERS.DAT indexed as it comes.
    struct HeadersReader final : File {
        HeadersReader(std::string_view name, std::int64_t claimedSize)
        {
            side.emplace();
            side->fileName = std::string(name);
            side->fileSize = 0;
            side->work = std::make_unique<PreparedHeadersIndex>(
                static_cast<uint64_t>(std::max<std::int64_t>(claimedSize, 0)));
        }
        void bytes(std::string_view data) override
        {
            try {
                if (side) {
                    static_cast<PreparedHeadersIndex&>(*side->work).builder.push(data);
                    side->fileSize += static_cast<std::int64_t>(data.size());
                }
            } catch (...) {
                side.reset();
            }
        }
        void ends() override { whole = side.has_value(); }

        std::optional<PreparedSideFile> side;
        bool whole = false;
    };

    const Program& program_;
    int controlFiles_ = 0;
    int messageFiles_ = 0;
    int headersFiles_ = 0;
    std::unique_ptr<ControlReader> control_;
    std::unique_ptr<MessagesReader> messages_;
    std::unique_ptr<HeadersReader> headers_;
};

/// The built-in archive layer: unpacks into a private folder of WORK, checks the packet there,
/// and only then replaces the previous packet's files. The INBOX's lists are built on the way
/// and kept for the load that follows (PreparedLoad), when the packet is taken.
bool UnpackBuiltIn(Program& program, const fs::path& packet, const fs::path& work,
                   const std::string& packetName)
{
    Prompter& prompter = program.ports.prompter;
    PrivateFolder staging;
    if (const int error = staging.create(work, kStagingPrefix); error != 0) {
        prompter.tell(packetName + " could not be unpacked: " + std::strerror(error) + ".");
        return false;
    }

    PacketWatcher watcher(program);
    ExtractResult extracted = ExtractArchive(packet, staging.path(), program.ports.runner, {}, &watcher);
    if (!extracted.ok) {
        prompter.tell(extracted.reason);
        return false;
    }
    // A packet brings no reply files; one that does must not replace the user's OUTBOX. Nor
    // may it write the program's own files: WORK may be the start-up directory.
    std::vector<std::string> names;
    std::vector<std::string> kept;
    for (const std::string& name : extracted.written) {
        if (IsOutboxFile(name)) {
            continue;
        }
        (IsOwnFile(name) ? kept : names).push_back(name);
    }
    if (std::string missing = MissingPacketFile(packetName, names, &extracted); !missing.empty()) {
        prompter.tell(missing);
        return false;
    }
    for (std::string_view needed : { kMessagesFile, kControlFile }) {
        std::optional<fs::path> there = FindEntry(work, needed);
        std::error_code ec;
        if (there && fs::is_directory(fs::symlink_status(*there, ec))) {
            prompter.tell(packetName + " could not be unpacked: the WORK directory holds a folder named " +
                          there->filename().string() + ".");
            return false;
        }
    }
    ReplacePacketFiles(work, staging.path(), names, *program.retiredFiles);
    program.retiredFiles->release();
    if (std::optional<PreparedLoad> prepared = watcher.take()) {
        std::error_code ec;
        prepared->fileTime = fs::last_write_time(work / prepared->fileName, ec);
        if (!ec) {
            program.preparedLoad = std::move(prepared);
        }
    }
    if (std::optional<PreparedSideFile> headers = watcher.takeHeaders()) {
        std::error_code ec;
        headers->fileTime = fs::last_write_time(work / headers->fileName, ec);
        if (!ec) {
            program.preparedHeaders = std::move(headers);
        }
    }
    TellRefusals(program, packetName, extracted.skipped);
    TellKept(program, packetName, kept);
    return true;
}

/// The previous packet's files, moved into a private folder of WORK while an outside unarchiver
/// writes into WORK, so that they can be put back when it fails.
class SetAside {
public:
    explicit SetAside(fs::path work) : work_(std::move(work)) {}
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;
    // No clean-up on destruction: when a fatal error leaves early, the previous files stay in
    // the folder rather than being lost.
    ~SetAside() = default;

    /// Moves the packet files of WORK away. False, with errno set, when no folder could be made.
    bool take()
    {
        names_ = FilesIn(work_, [](const std::string& n) { return IsPacketFile(n) && !IsOutboxFile(n); });
        if (names_.empty()) {
            return true;
        }
        std::optional<fs::path> folder = MakePrivateFolder(work_, kSetAsidePrefix);
        if (!folder) {
            names_.clear();
            return false;
        }
        folder_ = *folder;
        // The control file first: from then on WORK holds no packet that could be read half.
        std::stable_partition(names_.begin(), names_.end(),
                              [](const std::string& n) { return CompareNoCase(n, kControlFile) == 0; });
        for (const std::string& name : names_) {
            RenameFile(work_ / name, folder_ / name);
        }
        return true;
    }

    /// Removes what the failed unpack left of packet files and puts the previous ones back,
    /// the control file last.
    void restore()
    {
        for (const std::string& name :
             FilesIn(work_, [](const std::string& n) { return IsPacketFile(n) && !IsOutboxFile(n); })) {
            RemoveFile(work_ / name);
        }
        std::reverse(names_.begin(), names_.end());
        std::stable_partition(names_.begin(), names_.end(),
                              [](const std::string& n) { return CompareNoCase(n, kControlFile) != 0; });
        for (const std::string& name : names_) {
            RenameFile(folder_ / name, work_ / name);
        }
        names_.clear();
        discard();
    }

    /// The unpack succeeded: the previous files go.
    void discard()
    {
        if (!folder_.empty()) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
            folder_.clear();
        }
    }

private:
    fs::path work_;
    fs::path folder_;
    std::vector<std::string> names_;
};

/// Why an outside unarchiver did not unpack the packet, in plain words.
std::string DescribeUnarchiverFailure(const ProgramResult& result, const std::string& program,
                                      const std::string& packetName)
{
    const std::string cannotStart = "The unarchiver \"" + program + "\" could not be started: ";
    switch (result.end) {
    case ProgramEnd::not_found:
        return cannotStart + "there is no such program.";
    case ProgramEnd::not_executable:
        return cannotStart + "it is not a program this system can run.";
    case ProgramEnd::not_started:
        return cannotStart +
               (result.errorNumber != 0 ? std::string(std::strerror(result.errorNumber)) : "unknown error") +
               ".";
    default:
        return packetName + " could not be unpacked. " + DescribeProgramResult(result, program);
    }
}

/// An outside unarchiver: the command's words, the packet and WORK as whole arguments, no shell.
bool UnpackWithProgram(Program& program, const fs::path& packet, const fs::path& work,
                       const std::string& packetName)
{
    Prompter& prompter = program.ports.prompter;
    const std::string& command = program.paths.UnarchiverCommand;
    const std::array<std::string, 2> extra { packet.string(), work.string() };
    ProgramRequest request;
    request.arguments = BuildArgumentVector(command, extra);
    if (request.arguments.empty()) {
        prompter.tell(packetName + " could not be unpacked: no unarchiver command is set up.");
        return false;
    }
    if (!EntryExists(packet)) {
        prompter.tell(packetName + " could not be found.");
        return false;
    }
    const std::string programName = request.arguments.front();
    std::error_code ec;
    if (fs::is_directory(program.paths.QwkDir, ec)) {
        request.workingDirectory = program.paths.QwkDir;
    }
    request.timeout = kUnarchiverTimeout;

    SetAside previous(work);
    if (!previous.take()) {
        prompter.tell(packetName + " could not be unpacked: " + std::strerror(errno) + ".");
        return false;
    }
    const ProgramResult result = program.ports.runner.run(request);
    std::string failure;
    if (!result.succeeded()) {
        failure = DescribeUnarchiverFailure(result, programName, packetName);
    } else {
        failure = MissingPacketFile(packetName, FilesIn(work, [](const std::string&) { return true; }));
    }
    if (!failure.empty()) {
        previous.restore();
        prompter.tell(failure);
        return false;
    }
    previous.discard();
    return true;
}

} // namespace

bool RunUnarchiver(Program& program, const fs::path& packet)
{
    const fs::path work = program.paths.WorkDir;
    CreateDirectoryIfMissing(work);
    const std::string packetName = packet.filename().string();
    BusyWindow busy(program.ports.window);
    program.preparedLoad.reset();
    program.preparedHeaders.reset();
    if (NamesBuiltInArchiver(program.paths.UnarchiverCommand, kBuiltInUnarchiver)) {
        return UnpackBuiltIn(program, packet, work, packetName);
    }
    return UnpackWithProgram(program, packet, work, packetName);
}

void RemoveStaleUnpackFolders(Program& program)
{
    RemoveStaleFolders(program.paths.WorkDir, { kStagingPrefix, kUnpackStagingPrefix });
}

void OpenPacket(Program& program)
{
    // 1-2. A packet that could not be unpacked has been reported; what was open stays open.
    const std::optional<fs::path> packet = RunPacketManager(program);
    if (!packet || !RunUnarchiver(program, *packet)) {
        return;
    }
    // 3-4
    ClearMessageLists(program);
    DatabaseRef::Inbox().storeInto(program.settings);
    // 5-8
    ReadScreenNames(program); // the welcome screen may be one the control file names
    ShowWelcome(program);
    ReadPacketControl(program);
    RouteOpenedPacket(program);
    ShowPacketInfo(program);
    if (program.run.MessageCount > 0) {
        ShowMessage(program);
    }
}

} // namespace iw
