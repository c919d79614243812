#pragma once
// The phone list: a notebook of one-line entries (boards with their numbers and addresses) kept
// in iw.phn in the start-up directory, in case-insensitive sorted order. The dialog adds the
// text marked in the message area, erases entries, pastes one into the message area, and
// dials one: an entry that holds a telnet or ssh address starts the user's terminal command
// with that address.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "writer/Taglines.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kPhoneFileName = "iw.phn";
inline constexpr std::string_view kPhoneListCaption = "Phone List";
inline constexpr std::string_view kNoPhoneFile =
    "No iw.phn phone file found!\r\nCreating default phone file!";
inline constexpr std::string_view kEntryExists = "That entry already exists!";
inline constexpr std::string_view kNotAddedYet = "That string hasn't been ADDed yet!";
inline constexpr std::string_view kNoAddressToDial =
    "This entry holds no address to dial. Add a telnet or ssh address to it, such as "
    "telnet://bbs.example.org:23 or ssh://user@bbs.example.org.";

inline const HelpLines kPhoneListHelp {
    "Use this dialog to jot down one-line messages such a phone numbers.",
    "To steal text from a messge, select it then use the Add button.",
    "To send a selection to the current message, use the Paste button.",
    "The Erase button deletes the current item selection.",
    "Later versions will have the dial feature working. :|",
};

/// The two lines of a new iw.phn.
inline constexpr std::string_view kDefaultPhoneLines[] = {
    "Inkwagon Demo BBS                 555-0199",
    "Springfield Telnet Board          555-0142  telnet://localhost:2323",
};

/// A line of iw.phn keeps at most this many characters.
inline constexpr size_t kPhoneLineLimit = 255;
/// Add takes at most this many characters of the edit field.
inline constexpr size_t kPhoneAddLimit = 254;
/// The edit field takes at most this many of a marked text or of a chosen entry.
inline constexpr size_t kPhoneFieldLimit = 250;
/// Paste inserts at most this many characters of the edit field.
inline constexpr size_t kPhonePasteLimit = 249;

/// The address that Dial connects to in an entry: the first telnet:// or ssh:// address, else
/// the first word that is a host name (letters, digits, dots and hyphens with at least one dot
/// and one letter, an optional :port). No value when the entry holds none.
std::optional<std::string> DialAddress(std::string_view entry);

class PhoneListModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::phone_list; }

    /// Opens the list with `lines` (as LoadPhoneFile gives them) in sorted order, selects the
    /// first, and fills the edit field with the message area's marked text, else the selected
    /// entry (at most 250 characters).
    PhoneListModel(Program& program, std::vector<std::string> lines);

    const std::vector<std::string>& entries() const { return entries_; }
    /// The selected entry, -1 for none.
    int selected() const { return selected_; }
    /// The edit field's text (code page 437 bytes).
    const std::string& editText() const { return editText_; }

    void setEditText(std::string text) { editText_ = std::move(text); }
    /// The user chose the entry at `index` in the list: its text goes into the edit field.
    void choose(int index);
    /// "Add": the edit field's text (at most 254 characters) at its sorted place, unless it is
    /// empty or an entry equals it without regard to case; rewrites iw.phn.
    void add();
    /// "Erase": removes the first entry equal to the edit field's text without regard to case,
    /// selects the one before it, and rewrites iw.phn.
    void erase();
    /// "Paste": the edit field's text (at most 249 characters) into the message area at the
    /// caret, over any marked text. A text that holds a byte a message cannot carry is refused.
    void paste();
    /// "Dial": the user's terminal command with the edit field's address (DialAddress).
    void dial();
    /// "Help": the help box with kPhoneListHelp.
    void help();

private:
    void write();
    int insertSorted(std::string entry);

    Program& program_;
    std::vector<std::string> entries_;
    int selected_ = -1;
    std::string editText_;
};

/// The lines of iw.phn, each cut to 255 characters (an empty file gives one empty line). A
/// missing file is made with kDefaultPhoneLines after kNoPhoneFile. No value, with the user
/// told why, when it is no file that can be read as a list (a folder, a device, too large); a
/// read or write failure is a FatalFileError.
std::optional<std::vector<std::string>> LoadPhoneFile(Program& program);

/// View, Phone List (256) and the Dial button (507).
void OpenPhoneList(Program& program);

} // namespace iw
