#pragma once
// The Setup Sounds dialog's rules. The table of which event plays which sound is fixed, so the
// dialog only shows the events that have (or could have) a sound and stores nothing: each
// opening starts from the same state, whatever was typed or chosen the time before.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/StringList.h"

#include <array>
#include <string>
#include <string_view>

namespace iw {

struct Program;

/// The events of the Setup Sounds list, in the order the dialog adds them to its sorted list.
inline constexpr std::array<std::string_view, 31> kSoundEvents {
    "* Message To You",
    "* Message From You",
    "* New Conference",
    "* User Error",
    "* App Error",
    "Paths",
    "System",
    "Sounds",
    "Taglines",
    "Twits",
    "Spelling",
    "Colors",
    "Run Apps",
    "DB Manager",
    "Pack",
    "Route",
    "Select Conferences",
    "Foward",
    "Internet",
    "Bulletins",
    "Packet Info",
    "Character Picker",
    "Phone List",
    "DB Query",
    "DB Results",
    "+ Send Button",
    "+ Trash Button",
    "+ Steal Button",
    "+ Spell Button",
    "+ Dial Button",
    "+ Exit Button",
};

/// What the dialog shows at every opening beside the list.
inline constexpr std::string_view kSoundsStartFileName = "redalert.wav";
inline constexpr std::string_view kSoundsOpeningSound = "command.wav";
inline constexpr std::string_view kSoundsDefaultsQuestion = "Reset all sound paths/names to defaults?";
/// The most of an entry's text that a selection takes.
inline constexpr size_t kSoundEventTextLimit = 25;

/// The five lines of the dialog's help box.
HelpLines SoundsHelpLines();

/// One opening of the Setup Sounds dialog.
class SoundsSetup final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::setup_sounds; }

    /// Opens the dialog: plays its sound, fills the list (sorted without regard to case) and
    /// selects its first entry, shows "redalert.wav" with "Path/File" ticked.
    explicit SoundsSetup(Program& program);

    /// The list, sorted as the dialog's combo box shows it.
    const StringList& events() const { return events_; }
    int selected() const { return events_.selected(); }
    /// The text the last selection took (the first 25 characters of the entry).
    const std::string& selectedText() const { return selectedText_; }
    /// The start values of the edit field and the "Path/File" check box.
    std::string fileName() const { return std::string(kSoundsStartFileName); }
    bool soundOn() const { return true; }

    /// The user chose the entry at `index`: its text is taken, nothing else changes.
    void select(int index);
    /// "Defaults": asks whether to reset; either answer changes nothing (nothing is stored).
    void defaults();
    /// "Help": the help box with the dialog's five lines.
    void help();

private:
    Program& program_;
    StringList events_;
    std::string selectedText_;
};

} // namespace iw
