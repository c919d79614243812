#pragma once
// The Setup Paths dialog's rules (resource SETUP, "Setup Inkwagon"): the ten fields of the
// paths record, each edited as typed. OK keeps them only when each can be kept in iw.pth as
// it stands (67 characters, or relative to the start-up directory): a path that cannot is
// refused with a message and the dialog stays open, so the program never goes on with a
// folder the user did not name. Directories that do not exist yet are offered to be made.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/SettingsRecord.h"

#include <array>
#include <string>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kSetupPathsSound = "crekydor.wav";
inline constexpr std::string_view kResetPathsQuestion = "Reset all paths to defaults?";

/// The field of each slot of the paths record (slot 1 first): its edit control's id and label.
struct PathField {
    int id;
    std::string_view label;
};
inline constexpr std::array<PathField, Paths::kCount> kPathFields { {
    { 601, "Path to QWK packets" },
    { 602, "Path to REP packets" },
    { 603, "Path to WORK dir" },
    { 604, "Path to BACKUPS dir" },
    { 605, "Path to DATABASE dir" },
    { 606, "Path/Name-commands to Archive util" },
    { 607, "Path/Name-commands to UnArchive util" },
    { 608, "Path/Name-commands to TERM program" },
    { 609, "Path/Name-commands to ext. EDITOR" },
    { 610, "Path/Name to LOG file" },
} };

/// The label of slot `slot` (1 to 10).
std::string_view PathLabel(int slot);

/// The five lines of the dialog's help box.
HelpLines SetupPathsHelpLines();

/// One opening of the Setup Paths dialog.
class SetupPathsModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::setup_paths; }

    /// Plays the dialog's sound and fills each field from its paths record field.
    explicit SetupPathsModel(Program& program);

    /// The text of slot `slot` (1 to 10) as the field shows it.
    const std::string& text(int slot) const { return texts_.at(static_cast<size_t>(slot - 1)); }
    void setText(int slot, std::string text) { texts_.at(static_cast<size_t>(slot - 1)) = std::move(text); }

    /// OK: each field is checked and, when all can be kept, read back into the paths record
    /// (a relative directory taken as inside the start-up directory), and the missing
    /// directories are offered to be made. Gives whether the dialog closes.
    bool ok();
    /// "Defaults": asks, and on Yes sets the paths record to its defaults at once and refills
    /// the fields (a later Cancel does not undo it).
    void defaults();
    /// "Help": the help box with the dialog's five lines.
    void help();

private:
    /// Refills the fields from the paths record.
    void fill();

    Program& program_;
    std::array<std::string, Paths::kCount> texts_;
};

} // namespace iw
