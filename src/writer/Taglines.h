#pragma once
// The tagline file and the choice of the tagline for the next message, and the rules of the
// Setup Taglines dialog (resource TAGLINES).
//
// The tagline file iw.tag lies in the start-up directory: one tagline per line, bytes in code
// page 437, each line ended by CR LF (a lone LF or CR is taken as a line end too). A line is
// read with at most 255 characters; the rest of a longer line is skipped. Empty lines are
// lines like any other. The file is rewritten whole, never patched.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/StringList.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;
struct SettingsRecord;

inline constexpr std::string_view kTaglineFileName = "iw.tag";
/// The most characters of a line that are read from a tagline file.
inline constexpr std::size_t kTaglineLineLimit = 255;
/// The most characters of the entry field that "Add" takes.
inline constexpr std::size_t kTaglineAddLimit = 254;
/// The most characters of the entry field that OK makes the current tagline.
inline constexpr std::size_t kTaglineOkLimit = 77;

inline constexpr std::string_view kTaglinesMissing =
    "Tagline file 'iw.tag' not found.\r\nCreating default tagline file!";
/// What follows the reason when iw.tag is not read for a pick, and for the dialog.
inline constexpr std::string_view kTaglineStays = " The tagline stays as it is.";
inline constexpr std::string_view kTaglineFileKept =
    " The list starts empty, and iw.tag is left as it is whatever is done in the dialog.";
inline constexpr std::string_view kTaglinesOpeningSound = "whizz.wav";
/// Played by "Next" at the last entry and by "Last" at the first.
inline constexpr std::string_view kTaglinesEndSound = "bigcukoo.wav";

inline constexpr std::string_view kNothingToAdd = "Nothing to add!";
inline constexpr std::string_view kTaglineExists = "That tagline already exists!";
inline constexpr std::string_view kNothingToErase = "Nothing to erase!";
inline constexpr std::string_view kTaglineNotAdded = "That string hasn't been ADDed yet!";
inline constexpr std::string_view kNothingToSearch = "Nothing to search for!";
inline constexpr std::string_view kSearchNotFound = "Search string not found.";
inline constexpr std::string_view kSearchPrompt = "Enter search text";
/// The caption of the file-open box of "Import" (the standard box's own).
inline constexpr std::string_view kImportCaption = "Open";
inline constexpr std::string_view kImportMask = "*.*";

/// The lines of the default tagline file, in file order.
inline constexpr std::array<std::string_view, 17> kDefaultTaglines {
    "Got the rest? Try the best: Inkwagon for Windows!",
    "Inkwagon IS the e-mail reader of choice!",
    "Inkwagon puts it right on the doormat!",
    "Inkwagon: The e-mail adventure has just begun!",
    "Inkwagon: This changes everything.",
    "Inkwagon: (DataBase) (Multimedia) (Spellcheck) (Wow)",
    "Inkwagon: The new kid in town.",
    "Inkwagon: Bicycle not included.",
    "Inkwagon: Even Beavis and Butthead can use it.",
    "Inkwagon: He rides a bike. He's lean and mean",
    "Inkwagon: Shows ANSI, RIP & PCBoard graphics!",
    "Inkwagon: Luxuriantly hand-crafted from Windows.",
    "Inkwagon: So is this neat or what?!",
    "Inkwagon: Take a test drive. Fell it handle the mail.",
    "Inkwagon: There's no one way to do it. Keep it loose.",
    "Inkwagon: This kid's got the right stuff!",
    "Inkwagon: Zero setup! Just unzip and run!",
};

/// The tagline choice: the four settings flags TaglineKeep, TaglineInSequence, TaglineAtRandom
/// and TaglineBestMatch, of which one is on.
enum class TaglineChoice { keep, in_sequence, at_random, best_match };

/// The choice the settings hold: the first flag on, in the order above. With none on (only a
/// damaged settings file can do that) it is the default, "Pick at Random".
TaglineChoice TaglineChoiceOf(const SettingsRecord& settings);
/// Sets the four flags so that only `choice` is on.
void SetTaglineChoice(SettingsRecord& settings, TaglineChoice choice);

/// The lines of a text read as the tagline file is: split at CR LF, LF or CR, each cut to
/// `limit` characters. A line break at the very end starts no further line, so an empty text
/// has no lines.
std::vector<std::string> SplitTaglineLines(std::string_view bytes, std::size_t limit = kTaglineLineLimit);

/// Where iw.tag is: the entry of the start-up directory of that name without regard to case,
/// or the name in the start-up directory when there is none.
std::filesystem::path TaglineFilePath(const Program& program);

/// Reads the lines of the tagline file (which must exist). A file that is not an ordinary one
/// (a pipe, a link to a device) or is larger than 64 MB is not read: the user is told so, with
/// `consequence` after the reason, and there are no lines. Throws FatalFileError when the file
/// cannot be opened or read.
std::optional<std::vector<std::string>> ReadTaglineFile(const Program& program,
                                                        std::string_view consequence = kTaglineStays);

/// Rewrites the tagline file as one step with `lines`, each ended by CR LF, in the given order.
/// Throws FatalFileError.
void WriteTaglineFile(const Program& program, const std::vector<std::string>& lines);

/// Tells the user that iw.tag is missing (one box, two lines) and writes the default file.
void CreateDefaultTaglines(Program& program);

/// Runs CreateDefaultTaglines when the start-up directory holds no iw.tag.
void EnsureTaglineFile(Program& program);

/// Picks the tagline for the next message by the tagline choice of the settings:
/// - "Don't Change" and "Guess Best Match": the tagline stays.
/// - "Pick at Random": a line of iw.tag drawn evenly from all its lines with Program::random
///   (the file is made first when it is missing). An empty file gives an empty tagline.
/// A line chosen that holds a byte a message cannot carry (UnsendableBytesReason) is refused:
/// the user is told which line, and the tagline stays.
/// - "Pick in Sequence": the line after the current tagline's line (the line equal to it, or else
///   the first that begins with it, letters compared without regard to case), wrapping from the
///   last line to the first; the first line when the current tagline is not in the file.
void PickTagline(Program& program);

/// The menu command Setup, "&Taglines...": plays "whizz.wav", then opens the Setup Taglines
/// dialog. (The Send Message dialog opens the dialog itself, without the sound.)
void OpenTaglinesDialog(Program& program);

/// The five lines of the dialog's help box.
HelpLines TaglinesHelpLines();

/// One opening of the Setup Taglines dialog: the tagline list, the position (the entry shown,
/// or none), the entry field, the choice and the option boxes. The controls show this state;
/// each handler below runs one rule and leaves the state for the controls to show again.
class TaglinesSetup final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::taglines; }

    /// Opens the dialog: makes iw.tag when it is missing, lists its lines (each added in sorted
    /// order, empty lines included), selects the first entry that begins with the current
    /// tagline (none when no entry does, and the entry field stays empty), and takes the choice
    /// and the options from the settings. An iw.tag that is not read (ReadTaglineFile) gives an
    /// empty list and is never rewritten by this opening, so none of its lines can be lost.
    explicit TaglinesSetup(Program& program);

    /// The entries as the drop-down list shows them.
    std::vector<std::string> entries() const { return list_.entries(); }
    int count() const { return list_.size(); }
    /// The index of the entry shown, -1 for none.
    int position() const { return list_.selected(); }
    /// The text of the entry field (bytes).
    const std::string& entryText() const { return entryText_; }

    TaglineChoice choice() const { return choice_; }
    bool autoGrab() const { return autoGrab_; }
    bool askWhenGrabbing() const { return askWhenGrabbing_; }
    bool perConference() const { return perConference_; }

    /// The user typed in the entry field: the position stays.
    void setEntryText(std::string text) { entryText_ = std::move(text); }
    void setChoice(TaglineChoice choice) { choice_ = choice; }
    void setAutoGrab(bool on) { autoGrab_ = on; }
    void setAskWhenGrabbing(bool on) { askWhenGrabbing_ = on; }

    /// The user picked the entry at `index` from the list: it becomes the position.
    void pick(int index);
    /// "Next": the following entry (the first when there is none); at the last entry, or with an
    /// empty list, the end sound plays and nothing moves.
    void next();
    /// "Last": the preceding entry; at the first entry, or with no position, the end sound plays
    /// and nothing moves.
    void last();
    /// "Add": the entry field (at most 254 characters) into the list at its sorted place, unless
    /// it is empty, equals an entry without regard to case, or holds a byte a message cannot
    /// carry; rewrites iw.tag.
    void add();
    /// "Erase": removes the entry equal to the entry field (letter case ignored), rewrites iw.tag
    /// and shows the entry before it (none when it was the first).
    void erase();
    /// "Import": appends the non-empty lines of a file the user chooses, in file order and without
    /// a test for duplicates, and rewrites iw.tag. A file with a line that holds a byte a message
    /// cannot carry is refused as a whole, naming the line.
    void import();
    /// The search button: asks for a text and shows the first entry, from the top, that holds it
    /// (letter case counting).
    void search();
    /// A left click on the dialog's background: PickTagline, then shows the first entry that
    /// begins with the new tagline.
    void backgroundClick();
    /// "Help": the help box with the dialog's five lines.
    void help();
    /// OK: the tagline becomes the entry field cut to 77 characters, and the choice and the
    /// option boxes go into the settings; true, and the dialog closes. Any other way of closing
    /// leaves the settings alone. An entry that holds a byte a message cannot carry (a line of
    /// iw.tag can) is refused with the reason: false, nothing changes and the dialog stays.
    bool ok();

private:
    /// Makes `index` the position and shows its entry in the field (an empty field for -1).
    void select(int index);
    void rewrite();

    Program& program_;
    StringList list_;
    std::string entryText_;
    TaglineChoice choice_;
    bool autoGrab_;
    bool askWhenGrabbing_;
    bool perConference_;
    /// iw.tag was not read: the dialog's changes stay in the dialog.
    bool fileKept_ = false;
};

} // namespace iw
