#pragma once
// Writing ZIP archives (reply packets, and the tool's packets), on libarchive. The settings'
// default archiver name PKZIP (see NamesBuiltInArchiver) stands for it.

#include <filesystem>
#include <span>
#include <string>

namespace iw {

/// One file of a ZIP to write.
struct ZipMember {
    std::string name;             ///< its plain name in the archive ("MYBBS.MSG"): no "/" or "\"
    std::filesystem::path source; ///< the file whose bytes it holds
};

struct WriteResult {
    bool ok = false;
    std::string reason; ///< when not ok: a plain sentence for the user naming the ZIP's file name
};

/// Writes `zip` (such as REP/MYBBS.REP) as a ZIP archive holding `members` at its root,
/// deflated, in the order given. The archive is written to a temporary file in the same folder,
/// synced and renamed over `zip`, so a crash or a failure leaves the old file or none, never a
/// part of the new one. A member name with a path, or a source that cannot be read, fails the
/// whole write. Does not throw.
WriteResult WriteZip(const std::filesystem::path& zip, std::span<const ZipMember> members);

} // namespace iw
