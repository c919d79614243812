#pragma once
// Unpacking QWK packets, on libarchive (and the arj program for ARJ). The settings' default
// archiver name PKUNZIP (see NamesBuiltInArchiver) stands for it.
//
// A packet is outside input. Unpacking therefore writes only regular files with plain names
// straight into the destination, refuses archives that would fill the disk, and never leaves a
// part of its work behind: everything is unpacked into a private folder inside the destination
// first and moved into place only when the whole archive has passed every check.

#include "platform/ProgramRunner.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// The name of the staging folder that ExtractArchive makes inside the destination begins with
/// this: a hidden folder, removed when the extraction ends (see RemoveStaleFolders for one left
/// by a killed process).
inline constexpr std::string_view kUnpackStagingPrefix = ".inkwagon-unpack-";

/// Protection against archives that unpack to far more than they hold ("bombs").
struct ExtractLimits {
    /// The most bytes one extraction may write, all files together. Counted while unpacking
    /// (an archive's own size fields are checked first, but they may lie).
    std::uint64_t maxTotalBytes = std::uint64_t { 1 } << 30;
    /// The most unpacked bytes per byte of the archive file; 0 turns the check off.
    std::uint64_t maxRatio = 1000;
    /// The ratio is checked only once this many bytes are unpacked, so small packets of
    /// well-compressing text always pass.
    std::uint64_t ratioAllowanceBytes = std::uint64_t { 8 } << 20;
    /// The most files one archive may hold.
    std::size_t maxFiles = 4096;
    /// How long the arj program may take before it is stopped.
    std::chrono::milliseconds outsideProgramTimeout = std::chrono::minutes(10);
    /// The deflated members of a ZIP that its directory describes plainly are inflated straight
    /// from the file with ISA-L, several times faster than libarchive's zlib; false reads every
    /// member through libarchive (so that the two can be compared). The files are the same.
    bool directZipInflate = true;
    /// A large member inflated straight from the file, with another after it, is unpacked on a
    /// thread of its own beside the members after it (see ExtractArchive); false unpacks every
    /// member in turn (so that the two can be compared). The result and the files are the same.
    bool unpackBeside = true;
};

/// Why an entry of an archive was not written.
enum class SkipReason {
    // Refused: entries that could reach outside the destination or are not plain data.
    absolute_path,    ///< "/etc/x", "\x", "C:x"
    parent_reference, ///< a ".." part: "../x", "a/../../x"
    link,             ///< a symbolic or hard link
    special_file,     ///< a device, fifo, socket or other non-file entry
    // Skipped: harmless entries that a flat packet does not use.
    in_subfolder,      ///< "SUB/FILE.TXT": only the archive's top level is unpacked
    duplicate,         ///< a second entry of a name already unpacked from this archive
    encrypted,         ///< protected by a password
    bad_name,          ///< empty, or longer than the system allows
    folder_in_the_way, ///< the destination has a folder of that name
};

/// True for the reasons that mark an entry as hostile rather than merely unused.
bool IsRefusal(SkipReason reason);

/// A short phrase for the user: "it is a link", "it is in a folder of the archive", ...
std::string_view DescribeSkipReason(SkipReason reason);

struct SkippedEntry {
    std::string name; ///< the entry's path as the archive gives it
    SkipReason reason;
};

struct ExtractResult {
    bool ok = false;
    /// When not ok: one or two plain sentences for the user, naming the archive by its file name,
    /// such as "BOARD.QWK is not an archive that Inkwagon can read.".
    std::string reason;
    /// The names written into the destination, in archive order, exactly as the archive spells
    /// them (case included).
    std::vector<std::string> written;
    /// Entries not written, in archive order (those stopped by a folder in the destination come
    /// last, as that is found when the files are moved into place). Folders are left out silently.
    std::vector<SkippedEntry> skipped;
};

/// Sees the bytes of chosen files of an archive as they come out of the decoder, while they are
/// written: a reader of such a file needs no second pass over it. Only for the archives
/// libarchive reads; the arj program's files are not shown. What the watcher saw counts only
/// when the extraction succeeds: after a failure the caller drops it.
class UnpackWatcher {
public:
    /// What reads one file's bytes. A large ZIP member is unpacked on a thread of its own, beside
    /// the files after it: a file's calls may come on another thread than the extraction's, and
    /// at the same time as another file's. Each file's calls come in order, from one thread.
    class File {
    public:
        virtual ~File() = default;
        /// The next bytes of the file, valid until the call returns.
        virtual void bytes(std::string_view data) = 0;
        /// The file has been written whole.
        virtual void ends() = 0;
    };

    virtual ~UnpackWatcher() = default;

    /// A file `name` (as it will be written) begins; `claimedSize` is the size the archive gives
    /// for it, -1 when it gives none. Called on the extraction's thread, in archive order. Gives
    /// the reader of its bytes, owned by the watcher and kept until the extraction has
    /// returned, or nullptr when the watcher does not want them.
    virtual File* begins(std::string_view name, std::int64_t claimedSize) = 0;
};

/// Whether `result` passed over a file named `name` (at the archive's top level, letters
/// compared without regard to case) because it is protected by a password: an encrypted packet
/// is told as such, not as one that lacks its files.
bool WasEncrypted(const ExtractResult& result, std::string_view name);

/// Unpacks the regular files at the top level of `archive` into `destination` (which must
/// exist).
///
/// The format is found from the file's content, never its name: ZIP, LHA/LZH, RAR (4 and 5),
/// 7z, CAB, tar and cpio, also inside gzip, bzip2, xz, lzma, lzip, zstd or compress. A file that
/// is none of these (text, an empty file) is refused with "<NAME> is not an archive that Inkwagon
/// can read.". ARJ, which libarchive does not read, is recognised by its first two bytes
/// (0x60 0xEA) and unpacked by the arj program, started through `runner`; when it is not
/// installed the reason is "This packet is an ARJ archive. Install the arj program (Debian
/// package arj) to open it.". An ARJ packet holding a link, an absolute path or ".." is refused
/// whole, since an outside program would write it.
///
/// Entries are skipped as SkipReason says; the other files are still unpacked. A destination
/// file of the same name is replaced by the whole new file (a rename; a symbolic link there is
/// replaced, never followed). When a limit is passed, or the archive is damaged, or a write
/// fails, ok is false, nothing in the destination has changed and nothing of this extraction is
/// left behind. Does not throw (nor may `watcher`).
///
/// What is written is made durable once for the whole archive, not file by file: after the last
/// file has passed every check, the files' bytes are written out and waited for, their folder
/// is synced once, and then they are moved into the destination, which is synced once. An
/// archive refused half-way waits for nothing.
///
/// A large deflated ZIP member inflated straight from the file, when another such member comes
/// after it, is unpacked on a thread of its own beside the members after it (two at once), so
/// that a packet's large files are inflated together. The limits count the members as if they
/// came in turn: such a member from the bytes of the members before it, the members after it
/// counting it at the size its directory gives (it fails by itself if it gives more). So an
/// extraction is refused exactly when the same archive unpacked one member at a time is, for
/// the same first reason in archive order. Every thread has ended when this returns.
ExtractResult ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                             ProgramRunner& runner, const ExtractLimits& limits = {},
                             UnpackWatcher* watcher = nullptr);

} // namespace iw
