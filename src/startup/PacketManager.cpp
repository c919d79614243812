#include "startup/PacketManager.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/StringList.h"
#include "store/DatabaseFiles.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <system_error>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The local time of the last writing and the size of `path`: of the file a link leads to, or of
/// the link itself when it leads nowhere. None when the entry is gone.
std::optional<std::pair<std::tm, std::uintmax_t>> WrittenAndSize(const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    std::tm local {};
    const std::time_t written = st.st_mtime;
    if (::localtime_r(&written, &local) == nullptr) {
        return std::nullopt;
    }
    return std::pair { local, static_cast<std::uintmax_t>(st.st_size) };
}

} // namespace

std::string PacketEntryText(std::string_view name, const std::tm& written, std::uintmax_t size)
{
    char when[64];
    std::snprintf(when, sizeof when, " : %d-%02d-%04d : %d:%02d > ", written.tm_mon + 1, written.tm_mday,
                  written.tm_year + 1900, written.tm_hour, written.tm_min);
    return std::string(name) + when + std::to_string(size);
}

PacketManagerModel::PacketManagerModel(Program& program) : program_(program)
{
    const fs::path qwk = program_.paths.QwkDir;
    for (const std::string& name : FindMatching(qwk, kPacketMask)) {
        const fs::path path = qwk / name;
        if (const auto info = WrittenAndSize(path)) {
            insertSorted({ PacketEntryText(name, info->first, info->second), name, path });
        }
    }
    found_ = static_cast<int>(entries_.size());
    selected_ = entries_.empty() ? -1 : 0;
}

std::vector<std::string> PacketManagerModel::texts() const
{
    std::vector<std::string> texts;
    texts.reserve(entries_.size());
    for (const Entry& e : entries_) {
        texts.push_back(e.text);
    }
    return texts;
}

void PacketManagerModel::select(int index)
{
    selected_ = index >= 0 && index < static_cast<int>(entries_.size()) ? index : -1;
}

std::string PacketManagerModel::title() const
{
    return std::string(kPacketsFoundTitle) + std::to_string(found_);
}

void PacketManagerModel::ok()
{
    if (selected_ < 0) {
        return;
    }
    const Entry& e = entries_[static_cast<size_t>(selected_)];
    result_ = e.listed() ? e.fileName + " " : e.path.string();
    chosen_ = e.path;
}

void PacketManagerModel::cancel()
{
    result_.clear();
    chosen_.reset();
}

void PacketManagerModel::deleteSelected()
{
    if (!program_.ports.prompter.askYesNo(kDeletePacketQuestion)) {
        return;
    }
    if (const Entry* e = selectedPacket()) {
        std::error_code ec;
        if (!fs::remove(e->path, ec) && ec) {
            throw FatalFileError("erase", e->path, ec.value());
        }
        removeSelected();
    }
}

void PacketManagerModel::backupSelected()
{
    if (!program_.ports.prompter.askYesNo(kBackupPacketQuestion)) {
        return;
    }
    if (const Entry* e = selectedPacket()) {
        CreateDirectoryIfMissing(program_.paths.BackupsDir);
        MoveIntoDirectoryKeepingBoth(e->path, program_.paths.BackupsDir);
        removeSelected();
    }
}

void PacketManagerModel::browse()
{
    const fs::path qwk = program_.paths.QwkDir;
    std::optional<fs::path> chosen = program_.ports.prompter.openFile(kBrowseCaption, qwk, kBrowseMask);
    if (!chosen || chosen->empty()) {
        return;
    }
    // The box started in the QWK directory: a name it gives without a directory lies there.
    const fs::path full = chosen->is_relative() ? qwk / *chosen : *chosen;
    const int index = insertSorted(Entry { full.string(), {}, full });
    // The selection stays on the entry it was on.
    if (selected_ >= index) {
        ++selected_;
    }
}

void PacketManagerModel::help()
{
    ShowHelpLines(program_, kPacketManagerHelpLines);
}

const PacketManagerModel::Entry* PacketManagerModel::selectedPacket()
{
    if (selected_ < 0) {
        return nullptr;
    }
    const Entry& e = entries_[static_cast<size_t>(selected_)];
    // Only a plain name of the QWK directory is ever deleted or moved, never a path.
    if (!e.listed() || !IsPlainFileName(e.fileName)) {
        return nullptr;
    }
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(e.path, ec);
    if (!fs::exists(status)) {
        removeSelected(); // gone already: the entry goes all the same
        return nullptr;
    }
    if (fs::is_directory(status)) {
        return nullptr; // a folder named like a packet is left alone
    }
    return &e;
}

void PacketManagerModel::removeSelected()
{
    entries_.erase(entries_.begin() + selected_);
    selected_ = entries_.empty() ? -1 : std::max(0, selected_ - 1);
}

int PacketManagerModel::insertSorted(Entry entry)
{
    // After the entries of equal text, as the sorted lists of the program do.
    const auto at =
        std::upper_bound(entries_.begin(), entries_.end(), entry.text,
                         [](const std::string& t, const Entry& e) { return CompareNoCase(t, e.text) < 0; });
    const auto inserted = entries_.insert(at, std::move(entry));
    return static_cast<int>(inserted - entries_.begin());
}

std::optional<fs::path> RunPacketManager(Program& program)
{
    PacketManagerModel model(program);
    program.ports.dialogs.run(program, model);
    return model.chosenPacket();
}

} // namespace iw
