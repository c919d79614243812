#pragma once
// Which database is meant: its kind (folder database, INBOX, OUTBOX) and its file. It gives the
// database list's entry and the file's place, so that nothing needs to guess a database's kind
// from its file name. The settings keep a reference as their DatabaseKind and DatabaseFile.

#include "program/BbsId.h"
#include "program/SettingsRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace iw {

struct Program;

/// The database list's entries of the INBOX and the OUTBOX.
inline constexpr std::string_view kInboxEntry = "INBOX";
inline constexpr std::string_view kOutboxEntry = "OUTBOX";
/// The INBOX's file: the packet's message file in the WORK directory.
inline constexpr std::string_view kInboxFile = "MESSAGES.DAT";

/// The file name of a folder: trailing blanks removed, the first 8 characters kept, blanks,
/// "/", "\" and zero bytes among them turned into "_", then ".db", all in upper case. So
/// "My Stuff" gives MY_STUFF.DB, and no folder name can name a path outside its directory.
std::string DatabaseFileName(std::string_view folderName);

/// Whether `name` names a file inside a directory: not empty, not "." or "..", and holding
/// neither "/" nor a zero byte.
bool IsPlainFileName(std::string_view name);

class DatabaseRef {
public:
    /// The INBOX: MESSAGES.DAT.
    static DatabaseRef Inbox();
    /// The OUTBOX of `board`: its reply file <BBSID>.MSG.
    static DatabaseRef Outbox(const BbsId& board);
    /// The folder database of the folder `folderName` (its name block's text): its file is
    /// DatabaseFileName(folderName), its list entry the name itself.
    static DatabaseRef Folder(std::string_view folderName);
    /// The database of a database list entry: exactly "INBOX" or "OUTBOX" (the OUTBOX with no
    /// board yet: its file is not known), else the folder of that name.
    static DatabaseRef OfListEntry(std::string_view entry);
    /// As the settings hold it (DatabaseKind and DatabaseFile).
    static DatabaseRef OfSettings(const SettingsRecord& settings);

    DatabaseType kind() const { return kind_; }
    /// The file name, without a directory; empty for the OUTBOX of no board.
    const std::string& file() const { return file_; }

    /// The database list's entry: "INBOX", "OUTBOX", or the folder's name (its file name when
    /// only the settings named it).
    std::string listEntry() const;
    /// Whether `other` is the same entry of the database list: both the INBOX, both the OUTBOX,
    /// or folders of one file (names compared without regard to case).
    bool sameEntry(const DatabaseRef& other) const;

    /// Makes this the current database: the settings' DatabaseKind and DatabaseFile.
    void storeInto(SettingsRecord& settings) const;

    /// The directory the file lives in: the start-up directory for a folder database, the WORK
    /// directory for the INBOX and the OUTBOX.
    std::filesystem::path directory(const Program& program) const;
    /// The existing file, its name matched without regard to case (one look at the directory).
    /// None when there is no such regular file, or when the file is not a plain file name.
    std::optional<std::filesystem::path> find(const Program& program) const;

    bool operator==(const DatabaseRef&) const = default;

private:
    DatabaseRef(DatabaseType kind, std::string file, std::string folderName = {})
        : kind_(kind), file_(std::move(file)), folderName_(std::move(folderName))
    {}

    DatabaseType kind_;
    std::string file_;
    std::string folderName_; ///< a folder's list entry, when known
};

/// The current database: the one the settings name.
inline DatabaseRef CurrentDatabase(const SettingsRecord& settings)
{
    return DatabaseRef::OfSettings(settings);
}

} // namespace iw
