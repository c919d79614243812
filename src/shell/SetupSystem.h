#pragma once
// The Setup System dialog's rules (resource SYSTEM, "Setup System"): the system options as
// controls show them. OK checks the typed numbers and stores the options (they reach their
// file at exit); Cancel keeps the options as they were; "Defaults" shows the default options
// in the controls after asking.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/SystemOptions.h"

#include <string>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kSetupSystemSound = "trekdoor.wav";
inline constexpr std::string_view kResetSystemQuestion = "Reset system to defaults?";

/// The five lines of the dialog's help box.
HelpLines SetupSystemHelpLines();

/// What the controls show: the choices, and the four edit fields as typed.
struct SystemControls {
    bool askOpenQwk = true;                ///< 191 "Ask about", else 192 "Open - any QWK files found"
    bool askKeepRep = true;                ///< 193, else 194 "Keep - any REP files found"
    bool askArcOutbox = true;              ///< 195, else 196 "Arc - any Outbox files found"
    bool askKeepInbox = true;              ///< 197, else 198 "Keep - any Inbox files found"
    BarPlace buttonBar = BarPlace::right;  ///< 201 "Left", 202 "Right", 203 "Hide"
    ListsPlace lists = ListsPlace::bottom; ///< 204 "Top", 215 "Bottem", 206 "Hide"
    std::string separator = "254";         ///< 207
    bool showTearline = true;              ///< 209 "Show Tearline"
    std::string quoteCharacter = "16";     ///< 208
    std::string leftMargin = "0";          ///< 210
    std::string rightMargin = "78";        ///< 211
};

/// The controls that show `options`.
SystemControls ControlsOf(const SystemOptions& options);

/// One opening of the Setup System dialog.
class SetupSystemModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::setup_system; }

    /// Plays the dialog's sound; the controls show the options in force.
    explicit SetupSystemModel(Program& program);

    SystemControls& controls() { return controls_; }
    const SystemControls& controls() const { return controls_; }

    /// OK: the separator and the quote character must be character codes from 1 to 255, the
    /// margins columns from 0 to 255 with the left one before the right one; a field that is
    /// not is refused with a message and the dialog stays open. Otherwise the options are
    /// stored. Gives whether the dialog closes.
    bool ok();
    /// "Defaults": asks, and on Yes the controls show the default options (stored by OK).
    void defaults();
    /// "Help": the help box with the dialog's five lines.
    void help();

private:
    Program& program_;
    SystemControls controls_;
};

} // namespace iw
