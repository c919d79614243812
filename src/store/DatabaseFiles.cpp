/*
 * Finds, lists, creates, rewrites and retires database files. Deleting a record streams the
 * database through bounded buffers into a temporary file, backs up the old contents, renames the
 * new file over them and then shifts the side files' offsets. Replacing a whole file also makes
 * the backup before anything is written. Path lookups prefer an existing directory entry over the
 * name as spelled, and the path found for the current database is kept in the program's lists for
 * reuse. The database list is filled before its current entry is selected, because selection goes
 * by index.
 */
#include "store/DatabaseFiles.h"

#include "store/PacketExtras.h"

#include "platform/BlockFile.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/UniqueFd.h"
#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "store/QwkRecord.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace iw {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempName = "temp.xdb";
constexpr std::string_view kHeaderSizeError =
    "Message header size error in database.\r\nExecute database pack on this database.";
// Databases are copied through buffers of this size, never held whole in memory.
constexpr size_t kChunk = size_t { 1 } << 20;

/// A file read front to back through one read-ahead buffer.
class SourceFile {
public:
    explicit SourceFile(fs::path path) : file_(std::move(path)) {}

    int64_t size() const { return file_.size(); }
    mode_t mode() const { return file_.mode(); }

    /// The `length` (at most kChunk) bytes at `offset`; valid until the next call.
    std::string_view bytes(int64_t offset, size_t length)
    {
        // A request outside the buffered window reloads it from `offset`, reading ahead a full
        // chunk. With bytes 0 to 1048575 held, asking for 128 at 1048576 ends at 1048704, past the
        // window, so the buffer is refilled and start_ becomes 1048576. The second resize cuts the
        // buffer to what was really read, which lets the check below notice a file that ended
        // early.
        if (offset < start_ ||
            offset + static_cast<int64_t>(length) > start_ + static_cast<int64_t>(buffer_.size())) {
            buffer_.resize(std::max(length, kChunk));
            buffer_.resize(file_.readAt(offset, buffer_.data(), buffer_.size()));
            start_ = offset;
        }
        if (offset + static_cast<int64_t>(length) > start_ + static_cast<int64_t>(buffer_.size())) {
            throw FatalFileError("read", file_.path(), 0); // the file is shorter than it was
        }
        return std::string_view(buffer_).substr(static_cast<size_t>(offset - start_), length);
    }

private:
    BlockFile file_;
    std::string buffer_;
    int64_t start_ = 0;
};

/// A new file written through a buffer, then synced and closed by finish().
class OutputFile {
public:
    // O_EXCL refuses an existing file, so callers must clear leftovers first. No destructor writes
    // pending_: the contents are complete only after finish().
    OutputFile(fs::path path, mode_t mode)
        : path_(std::move(path)), fd_(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode))
    {
        if (fd_.get() < 0) {
            throw FatalFileError("create", path_, errno);
        }
    }

    void write(std::string_view bytes)
    {
        pending_ += bytes;
        if (pending_.size() >= kChunk) {
            flush();
        }
    }

    void finish()
    {
        flush();
        // The sync comes before the close so that a rename made afterwards does not put a name on
        // contents the disk has not accepted. release() gives the descriptor up, so it is not
        // closed a second time on destruction.
        if (::fsync(fd_.get()) != 0 || ::close(fd_.release()) != 0) {
            throw FatalFileError("write", path_, errno);
        }
    }

private:
    void flush()
    {
        const char* p = pending_.data();
        size_t left = pending_.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_.get(), p, left);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw FatalFileError("write", path_, errno);
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
        pending_.clear();
    }

    fs::path path_;
    UniqueFd fd_;
    std::string pending_;
};

void CopyRange(SourceFile& from, OutputFile& to, int64_t offset, int64_t length)
{
    while (length > 0) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(kChunk)));
        to.write(from.bytes(offset, n));
        offset += static_cast<int64_t>(n);
        length -= static_cast<int64_t>(n);
    }
}

void EraseIfPresent(const fs::path& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw FatalFileError("erase", path, errno);
    }
}

/// Makes `backup` hold the contents of `database`: a hard link when the file system has them,
/// else a synced copy. `backup` must not exist.
void MakeBackup(const fs::path& database, const fs::path& backup)
{
    // The link makes both names share one file, which works as a backup only because the database
    // is later replaced by a rename and not written in place. Whatever the reason the link fails,
    // the copy is tried.
    if (::link(database.c_str(), backup.c_str()) == 0) {
        return;
    }
    try {
        SourceFile from(database);
        OutputFile to(backup, from.mode());
        CopyRange(from, to, 0, from.size());
        to.finish();
    } catch (...) {
        ::unlink(backup.c_str());
        throw;
    }
}

void ReportDamagedBlock(Program& program)
{
    PlaySoundFile(program, "ohgodamn.wav");
    program.ports.prompter.tell(kHeaderSizeError);
}

/// Copies the database into `temp` without the record whose header lies at `doomed`.
void CopyWithout(Program& program, const fs::path& database, const fs::path& temp, int64_t doomed)
{
    SourceFile from(database);
    OutputFile to(temp, from.mode());
    const int64_t size = from.size();
    const int64_t first = std::min<int64_t>(size, kBlockSize);
    CopyRange(from, to, 0, first);
    for (int64_t offset = first; offset < size;) {
        if (size - offset < static_cast<int64_t>(kBlockSize)) {
            // A tail shorter than a block cannot be a record; keep it as it is.
            ReportDamagedBlock(program);
            CopyRange(from, to, offset, size - offset);
            break;
        }
        // The count covers the header block too: 5 blocks at offset 128 span 640 bytes, so the
        // next header is looked for at 768. When the count does not make a record, the walk keeps
        // that one block and tries again 128 bytes further on, until a header fits.
        const int32_t blocks = ParseBlockCount(from.bytes(offset, kBlockSize));
        if (IsRecordAt(blocks, offset, size)) {
            const int64_t length = static_cast<int64_t>(blocks) * static_cast<int64_t>(kBlockSize);
            if (offset != doomed) {
                CopyRange(from, to, offset, length);
            }
            offset += length;
        } else {
            ReportDamagedBlock(program);
            CopyRange(from, to, offset, kBlockSize);
            offset += kBlockSize;
        }
    }
    to.finish();
}

void ReadNameBlock(const fs::path& path, std::string& block)
{
    const BlockFile file(path);
    block.assign(kBlockSize, '\0');
    block.resize(file.readAt(0, block.data(), kBlockSize));
}

} // namespace

void RewriteWithout(Program& program, const fs::path& database, int64_t doomed)
{
    const fs::path dir = database.parent_path();
    const fs::path temp = dir / kTempName;
    const std::string backupName = BackupFileName(program.settings.DatabaseFile);
    const fs::path backup = FindEntry(dir, backupName).value_or(dir / backupName);
    int64_t doomedLength = 0; // the side files' sections after it move down by as much
    try {
        EraseIfPresent(temp); // a leftover of an earlier run
        {
            // The record is measured now because its header is gone once the new file is in place.
            // A negative or out-of-range `doomed`, or a block that is no record, leaves the length
            // 0 and the side files alone.
            const BlockFile file(database);
            if (doomed >= 0 && doomed + static_cast<int64_t>(kBlockSize) <= file.size()) {
                const int32_t blocks = ParseBlockCount(file.readExactly(doomed, kBlockSize));
                doomedLength =
                    IsRecordAt(blocks, doomed, file.size()) ? int64_t { blocks } * int64_t { kBlockSize } : 0;
            }
        }
        // The new file is complete and synced before the old backup is erased, so a failed copy
        // costs neither the database nor its backup.
        CopyWithout(program, database, temp, doomed);
        EraseIfPresent(backup);
        MakeBackup(database, backup);
        RenameFile(temp, database);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (doomedLength > 0) {
        // The side files must match the new layout, so this waits for the rename. With 768 bytes
        // removed at 1280, the section for offset 2048 becomes the one for 1280.
        RekeySideFiles(program, database, doomed, doomedLength);
    }
}

namespace {

/// The backup file of `database`, an existing one of that name found without regard to case.
fs::path BackupPathOf(const fs::path& database)
{
    const fs::path dir = database.parent_path();
    const std::string name = BackupFileName(database.filename().string());
    return FindEntry(dir, name).value_or(dir / name);
}

} // namespace

void ReplaceDatabaseFile(const fs::path& database, std::string_view bytes)
{
    const fs::path backup = BackupPathOf(database);
    EraseIfPresent(backup);
    MakeBackup(database, backup);
    WriteFileAtomically(database, bytes);
}

void RetireDatabaseFile(const fs::path& database)
{
    const fs::path backup = BackupPathOf(database);
    RenameFile(database, backup);
}

std::string BackupFileName(std::string_view databaseFile)
{
    // Without a dot find() gives npos and the whole name is kept, so MAIL gives MAIL.bak; A.B.DB
    // is cut at its first dot and gives A.bak.
    return std::string(databaseFile.substr(0, databaseFile.find('.'))) + ".bak";
}

std::optional<fs::path> FindCurrentDatabase(const Program& program)
{
    return CurrentDatabase(program.settings).find(program);
}

std::optional<fs::path> CurrentDatabaseFile(Program& program)
{
    const DatabaseRef current = CurrentDatabase(program.settings);
    std::optional<LoadedFile>& loaded = program.lists.Loaded;
    // The kept path answers only while it belongs to the same current database, and the disk is
    // not looked at. A failed search below stores nothing, so the next call searches again.
    if (loaded && loaded->database == current) {
        return loaded->path;
    }
    std::optional<fs::path> found = current.find(program);
    if (found) {
        loaded = LoadedFile { current, *found };
    }
    return found;
}

fs::path CurrentDatabasePath(const Program& program)
{
    const DatabaseRef current = CurrentDatabase(program.settings);
    const fs::path dir = current.directory(program);
    return FindEntry(dir, current.file()).value_or(dir / current.file());
}

void CreateDatabase(const Program& program, std::string_view fileName, std::string_view folderName)
{
    const fs::path dir = program.startupDir();
    if (!IsPlainFileName(fileName)) {
        throw FatalFileError("create", dir / fs::path(std::string(fileName)).filename(), EINVAL);
    }
    // Starting from 128 blanks and replacing as many as the name has characters keeps the block's
    // length: a 10-character name leaves 118 blanks.
    std::string block(kBlockSize, ' ');
    const std::string_view name = folderName.substr(0, kBlockSize);
    block.replace(0, name.size(), name);
    WriteFileAtomically(FindEntry(dir, fileName).value_or(dir / fileName), block);
}

void ListDatabases(const Program& program, StringList& list)
{
    list.clear();
    const fs::path dir = program.startupDir();
    std::string block;
    for (const std::string& name : FindMatching(dir, "*.db")) {
        const fs::path path = dir / name;
        std::error_code ec;
        // With the error_code form, an entry that vanished or cannot be examined counts as no
        // regular file and is skipped without an exception.
        if (!fs::is_regular_file(path, ec)) {
            continue;
        }
        ReadNameBlock(path, block);
        list.addSorted(block.substr(0, block.find('\0')));
    }
}

void FillDatabaseList(Program& program)
{
    StringList& list = program.lists.DatabaseList;
    ListDatabases(program, list);
    list.addSorted(std::string(kInboxEntry));
    list.addSorted(std::string(kOutboxEntry));
    SelectCurrentDatabase(program);
}

void SelectCurrentDatabase(Program& program)
{
    const DatabaseRef current = CurrentDatabase(program.settings);
    StringList& list = program.lists.DatabaseList;
    for (int i = 0; i < list.size(); ++i) {
        if (DatabaseRef::OfListEntry(list.at(i)).sameEntry(current)) {
            list.select(i);
            return;
        }
    }
}

} // namespace iw
