#pragma once
// The bulletin chooser (View, "&Bulletins..."): the packet's bulletin files in the WORK
// directory, listed by readable names, one of which is shown in the message area.
//
// A bulletin file is named BLT-c.n: the text between the first "-" and the first "." is the
// number of a conference, the text after the first "." the bulletin's number. Its entry reads
// the conference's name-table entry, " - Bulletin " and n; a conference the tables do not hold
// shows its number, and a name without a "." shows whole.

#include "platform/Prompter.h"
#include "program/Dialogs.h"

#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kBulletinsSound = "hum.wav";
inline constexpr std::string_view kBulletinMask = "blt-*.*";
inline constexpr std::string_view kNoBulletins = "No bulletin files found!";
inline constexpr std::string_view kBulletinsCaption = "View Bulletin";

/// One entry of the chooser: the text shown and the file it stands for (a name in WORK).
struct BulletinEntry {
    std::string text;
    std::string file;
    bool operator==(const BulletinEntry&) const = default;
};

/// The chooser's entry of the bulletin file `file`.
BulletinEntry BulletinEntryOf(const Program& program, const std::string& file);

/// The entries of every regular file in WORK matching "blt-*.*" (DOS matching), sorted by their
/// text without regard to case.
std::vector<BulletinEntry> ListBulletins(const Program& program);

HelpLines BulletinsHelpLines();

/// One opening of the chooser: its entries, the one selected (the first) and the file chosen.
class BulletinsModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::bulletins; }
    explicit BulletinsModel(Program& program);

    const std::vector<BulletinEntry>& entries() const { return entries_; }
    int selected() const { return selected_; }
    void select(int index);
    /// Run once the dialog is shown: with no entries the user is told "No bulletin files
    /// found!" over the empty dialog, which stays open.
    void opened();
    void help();
    /// OK: the file of the selected entry is chosen (none with an empty list).
    void ok();
    const std::string& chosen() const { return chosen_; }

private:
    Program& program_;
    std::vector<BulletinEntry> entries_;
    int selected_ = -1;
    std::string chosen_;
};

/// Command 253: plays "hum.wav", opens the chooser and shows the file chosen (ShowTextFile).
void ViewBulletins(Program& program);

} // namespace iw
