#pragma once
// The database files: where each kind lives and how its file is named, folder databases and
// their name block, the database list, and deleting the message shown.
//
// A database is a file of QWK records behind one 128-byte first block. Folder databases live in
// the start-up directory, named from their folder name; the INBOX (MESSAGES.DAT) and the OUTBOX
// (the reply file <BBSID>.MSG) live in the WORK directory. File names are matched without
// regard to case.

#include "program/DatabaseRef.h"
#include "program/StringList.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace iw {

struct Program;

/// The backup of a database file: its name up to the first "." and ".bak" (MY_STUFF.DB gives
/// MY_STUFF.bak, MESSAGES.DAT gives MESSAGES.bak).
std::string BackupFileName(std::string_view databaseFile);

/// The existing file of the current database (CurrentDatabase of the settings), found now, its
/// name matched without regard to case. None when there is no such file, or when DatabaseFile
/// is not a plain file name.
std::optional<std::filesystem::path> FindCurrentDatabase(const Program& program);

/// The file of the current database as the last load found it (MessageLists::Loaded), so that
/// showing a message does not look the directory through again; found afresh (and kept) when
/// the current database has changed since, or when none was found then.
std::optional<std::filesystem::path> CurrentDatabaseFile(Program& program);

/// Where the current database is or would be: the existing entry when one matches without
/// regard to case, otherwise its directory / DatabaseFile.
std::filesystem::path CurrentDatabasePath(const Program& program);

/// Creates the folder database `fileName` in the start-up directory (an existing file of that
/// name, in any case, is emptied) holding only its name block: `folderName` completed with
/// blanks to 128 bytes (its first 128 bytes when longer). Throws FatalFileError.
void CreateDatabase(const Program& program, std::string_view fileName, std::string_view folderName);

/// Empties `list`, then adds, sorted without regard to case, the name block of every file of
/// the start-up directory that matches "*.db": its first 128 bytes, cut at a zero byte.
/// Throws FatalFileError when such a file cannot be read.
void ListDatabases(const Program& program, StringList& list);

/// Fills the database list: the folders, "INBOX" and "OUTBOX" sorted in among them, then
/// SelectCurrentDatabase.
void FillDatabaseList(Program& program);

/// Selects in the database list the entry of the current database (DatabaseRef::sameEntry):
/// "INBOX" or "OUTBOX" by its kind, a folder by its file. Selects nothing when the list holds
/// no such entry.
void SelectCurrentDatabase(Program& program);

/// Rewrites `database` without the record at `doomed`. Every other block is kept byte for
/// byte; damaged blocks are reported, one message each, and kept. The file is rewritten through
/// temp.xdb, which is synced and then renamed over the database, while the previous contents
/// become the backup (BackupFileName); at no moment is the database file missing or partly
/// written. Throws FatalFileError (after removing temp.xdb, with the database as it was).
void RewriteWithout(Program& program, const std::filesystem::path& database, int64_t doomed);

/// Replaces the database file `database` with `bytes`: the previous contents first become its
/// backup (BackupFileName of its own name, an older backup replaced), then the new contents are
/// written through WriteFileAtomically. A failure leaves the database as it was. Throws
/// FatalFileError.
void ReplaceDatabaseFile(const std::filesystem::path& database, std::string_view bytes);

/// Takes the database file `database` out of the list of databases, keeping its contents: it
/// is renamed to its backup name (an older backup replaced), so a folder deleted by mistake can
/// still be brought back by hand. Throws FatalFileError.
void RetireDatabaseFile(const std::filesystem::path& database);

} // namespace iw
