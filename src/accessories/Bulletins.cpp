/*
 * Builds the list behind the bulletin dialog and carries the user's pick through to the text
 * viewer. ViewBulletins makes a model, whose constructor scans the WORK directory once, and runs
 * the dialog on it. Selecting only moves an index; ok() turns that index into a file name. If the
 * name is still empty when the dialog closes, nothing is shown.
 */
#include "accessories/Bulletins.h"

#include "accessories/TextViewers.h"
#include "platform/Files.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The conference's name-table entry when `number` is the decimal number of one; else (a
/// conference the tables do not hold, or no number at all) the text itself.
std::string ConferenceLabel(const Program& program, std::string_view number)
{
    int32_t n = 0;
    const char* end = number.data() + number.size();
    const auto [at, error] = std::from_chars(number.data(), end, n);
    // Parsing stops at the first character that is no digit, so `at` must have reached the end:
    // "12a" parses as 12 but comes back as the text "12a".
    if (number.empty() || error != std::errc() || at != end || n < 0) {
        return std::string(number);
    }
    return program.conferences.NameOf(n);
}

} // namespace

BulletinEntry BulletinEntryOf(const Program& program, const std::string& file)
{
    const size_t dot = file.find('.');
    if (dot == std::string::npos) {
        return { file, file };
    }
    // For "BLT-5.12" the dash is at 3 and the dot at 5, so one character, "5", is taken from
    // position 4. Without a dash before the dot the conference is empty.
    const size_t dash = file.find('-');
    const std::string_view conference =
        dash < dot ? std::string_view(file).substr(dash + 1, dot - dash - 1) : std::string_view();
    return { ConferenceLabel(program, conference) + " - Bulletin " + file.substr(dot + 1), file };
}

std::vector<BulletinEntry> ListBulletins(const Program& program)
{
    const fs::path work = program.paths.WorkDir;
    std::vector<BulletinEntry> entries;
    for (const std::string& name : FindMatching(work, kBulletinMask)) {
        std::error_code ec;
        // The status is that of the name itself, so a symbolic link is left out even when it leads
        // to a regular file.
        if (fs::is_regular_file(fs::symlink_status(work / name, ec))) {
            entries.push_back(BulletinEntryOf(program, name));
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const BulletinEntry& a, const BulletinEntry& b) {
        return CompareNoCase(a.text, b.text) < 0;
    });
    return entries;
}

HelpLines BulletinsHelpLines()
{
    return { "If you setup your mail door to capture bulletins in your packet,",
             "Inkwagon will list them here.", "", "", "To view a bulletin, select it and click on OK." };
}

BulletinsModel::BulletinsModel(Program& program) : program_(program), entries_(ListBulletins(program))
{
    selected_ = entries_.empty() ? -1 : 0;
}

void BulletinsModel::select(int index)
{
    if (index >= 0 && index < static_cast<int>(entries_.size())) {
        selected_ = index;
    }
}

void BulletinsModel::opened()
{
    if (entries_.empty()) {
        program_.ports.prompter.tell(kNoBulletins);
    }
}

void BulletinsModel::help()
{
    ShowHelpLines(program_, BulletinsHelpLines());
}

void BulletinsModel::ok()
{
    // The index needs no upper check here, because select() ignores positions outside the list.
    chosen_ = selected_ >= 0 ? entries_[static_cast<size_t>(selected_)].file : std::string();
}

void ViewBulletins(Program& program)
{
    PlaySoundFile(program, kBulletinsSound);
    BulletinsModel model(program);
    program.ports.dialogs.run(program, model);
    if (!model.chosen().empty()) {
        ShowTextFile(program, model.chosen());
    }
}

} // namespace iw
