/*
 * Turns list entries, folder names and settings into database references, and references back into
 * list entries, settings fields or the path of an existing file. The factories fix the kind and
 * the file name; find() then picks the directory by kind and searches it. The settings store only
 * kind and file, so a folder's own name is lost on that way.
 */
#include "program/DatabaseRef.h"

#include "platform/Files.h"
#include "program/Program.h"
#include "program/StringList.h"

#include <algorithm>
#include <system_error>

namespace iw {
namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, so other bytes stay as they are whatever the locale.
char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string DatabaseFileName(std::string_view folderName)
{
    while (!folderName.empty() && folderName.back() == ' ') {
        folderName.remove_suffix(1);
    }
    // Trailing blanks went before this cut, so a blank in eighth place stays and becomes "_":
    // "Reports 2024" gives REPORTS_.DB. Folders whose names agree in their first eight characters
    // share one file.
    std::string name(folderName.substr(0, 8));
    for (char& c : name) {
        if (c == ' ' || c == '/' || c == '\\' || c == '\0') {
            c = '_';
        }
    }
    name += ".db";
    std::transform(name.begin(), name.end(), name.begin(), Upper);
    return name;
}

DatabaseRef DatabaseRef::Inbox()
{
    return DatabaseRef(DatabaseType::inbox, std::string(kInboxFile));
}

DatabaseRef DatabaseRef::Outbox(const BbsId& board)
{
    return DatabaseRef(DatabaseType::outbox, board.ReplyFileName());
}

DatabaseRef DatabaseRef::Folder(std::string_view folderName)
{
    return DatabaseRef(DatabaseType::folder, DatabaseFileName(folderName), std::string(folderName));
}

DatabaseRef DatabaseRef::OfListEntry(std::string_view entry)
{
    if (entry == kInboxEntry) {
        return Inbox();
    }
    if (entry == kOutboxEntry) {
        // With the file name empty, find() returns no value for this reference.
        return DatabaseRef(DatabaseType::outbox, {});
    }
    return Folder(entry);
}

DatabaseRef DatabaseRef::OfSettings(const SettingsRecord& settings)
{
    return DatabaseRef(settings.DatabaseKind, settings.DatabaseFile);
}

std::string DatabaseRef::listEntry() const
{
    switch (kind_) {
    case DatabaseType::inbox:
        return std::string(kInboxEntry);
    case DatabaseType::outbox:
        return std::string(kOutboxEntry);
    case DatabaseType::folder:
        break;
    }
    return folderName_.empty() ? file_ : folderName_;
}

bool DatabaseRef::sameEntry(const DatabaseRef& other) const
{
    if (kind_ != other.kind_) {
        return false;
    }
    // Two OUTBOX references match here even when only one has a file name, whereas operator==
    // tells them apart.
    return kind_ != DatabaseType::folder || CompareNoCase(file_, other.file_) == 0;
}

void DatabaseRef::storeInto(SettingsRecord& settings) const
{
    settings.DatabaseKind = kind_;
    settings.DatabaseFile = file_;
}

fs::path DatabaseRef::directory(const Program& program) const
{
    return kind_ == DatabaseType::folder ? program.startupDir() : fs::path(program.paths.WorkDir);
}

std::optional<fs::path> DatabaseRef::find(const Program& program) const
{
    // OfSettings takes the file name unchecked, so it is tested here before it is looked up in a
    // directory.
    if (!IsPlainFileName(file_)) {
        return std::nullopt;
    }
    std::optional<fs::path> found = FindEntry(directory(program), file_);
    std::error_code ec;
    // With the error code passed, a failed status query counts as no regular file instead of
    // throwing.
    if (found && !fs::is_regular_file(*found, ec)) {
        return std::nullopt;
    }
    return found;
}

} // namespace iw
