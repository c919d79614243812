/*
 * Lets the user edit the ten path and command texts and takes them into the program's paths.
 * Opening fills the fields from those paths; ok checks all ten fields before it changes a path,
 * then offers to make missing directories. Resetting to defaults works differently, changing the
 * program's paths at once and refilling the fields.
 */
#include "shell/SetupPaths.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "shell/Settings.h"
#include "shell/SettingsFile.h"

#include <optional>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// Slots 1 to 5 name directories the program works in.
bool IsDirectorySlot(int slot)
{
    return slot >= 1 && slot <= 5;
}

std::string TooLongMessage(int slot, std::string_view text)
{
    std::string message =
        std::string(PathLabel(slot)) + " is too long to be kept:\r\n" + std::string(text) + "\r\n";
    if (IsPathSlot(slot)) {
        message += "A path may have at most 67 characters, or lie inside the start-up folder\r\n"
                   "with at most 67 characters after it.";
    } else {
        message += "A command may have at most 67 characters.";
    }
    return message;
}

} // namespace

std::string_view PathLabel(int slot)
{
    // The checked at() makes slot 0, which wraps to a huge index, throw instead of reading outside
    // the table.
    return kPathFields.at(static_cast<size_t>(slot - 1)).label;
}

HelpLines SetupPathsHelpLines()
{
    return {
        "Right now the program is using the QWK, REP, and WORK paths.",
        "Make sure these important paths are setup correctly.",
        "Also now using the zip and unzip paths.",
        "",
        "",
    };
}

SetupPathsModel::SetupPathsModel(Program& program) : program_(program)
{
    PlaySoundFile(program_, kSetupPathsSound);
    fill();
}

void SetupPathsModel::fill()
{
    for (int slot = 1; slot <= Paths::kCount; ++slot) {
        setText(slot, program_.paths.slot(slot));
    }
}

bool SetupPathsModel::ok()
{
    const std::string& startupDir = program_.settings.StartupDir;
    // Values are gathered here first, so a refusal at slot 7 does not leave slots 1 to 6 already
    // changed.
    std::array<std::string, Paths::kCount> taken;
    for (int slot = 1; slot <= Paths::kCount; ++slot) {
        const std::string& typed = text(slot);
        // With start-up directory "/iw", a typed "WORK" becomes "/iw/WORK". The length check below
        // must see this resolved form, since it is what the program keeps and later stores.
        std::string value = IsPathSlot(slot) ? ResolveStoredPath(typed, startupDir) : typed;
        if (!StoredSlotForm(slot, value, startupDir)) {
            program_.ports.prompter.tell(TooLongMessage(slot, typed));
            return false;
        }
        taken[static_cast<size_t>(slot - 1)] = std::move(value);
    }
    for (int slot = 1; slot <= Paths::kCount; ++slot) {
        program_.paths.slot(slot) = taken[static_cast<size_t>(slot - 1)];
    }
    // The paths are already taken at this point: declining a folder, or failing to make it, does
    // not undo them, and the loop goes on to the next one.
    for (int slot = 1; slot <= Paths::kCount; ++slot) {
        const std::string& dir = program_.paths.slot(slot);
        if (!IsDirectorySlot(slot) || dir.empty() || EntryExists(dir)) {
            continue;
        }
        if (!program_.ports.prompter.askYesNo("The folder\r\n" + dir +
                                              "\r\ndoes not exist yet. Make it now?")) {
            continue;
        }
        try {
            CreateDirectoryIfMissing(dir);
        } catch (const FatalFileError& error) {
            program_.ports.prompter.tell("The folder could not be made:\r\n" + error.report());
        }
    }
    return true;
}

void SetupPathsModel::defaults()
{
    if (program_.ports.prompter.askYesNo(kResetPathsQuestion)) {
        // Takes effect without waiting for ok. The refill has to follow, or the fields would still
        // show the old texts and a later ok would put them back.
        DefaultPaths(program_);
        fill();
    }
}

void SetupPathsModel::help()
{
    ShowHelpLines(program_, SetupPathsHelpLines());
}

} // namespace iw
