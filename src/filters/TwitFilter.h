#pragma once
// The twit list and its rules, and the Setup Twits dialog (resource TWITS).
//
// The twit list is kept in iw.twt in the start-up directory, lines ended by CR LF: first
// "FILTER ON" or "FILTER OFF", then one entry a line, its field and its text: "FROM <text>",
// "TO <text>" or "SUBJECT <text>". Lines of any other form are passed over. No file is a list
// with no entries and filtering on. A message is a twit's when one entry's field of the message
// holds the entry's text, letters compared without regard to case; while filtering is on, the
// load leaves such messages out of every list (the files keep them).

#include "platform/Prompter.h"
#include "program/Dialogs.h"

#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kTwitFileName = "iw.twt";
inline constexpr std::string_view kTwitsOpeningSound = "homes.wav";

inline constexpr std::string_view kNoTwitText = "Choose a name in the list or type a text to add.";
inline constexpr std::string_view kTwitExists = "That entry is in the twit list already.";
inline constexpr std::string_view kNoTwitChosen = "Choose the entry to erase in the twit list.";

/// The field of a message an entry looks at.
enum class TwitField { from_user, to_user, subject };

struct TwitEntry {
    TwitField field = TwitField::from_user;
    std::string text;

    bool operator==(const TwitEntry&) const = default;
};

struct TwitList {
    bool FilterOn = true;
    std::vector<TwitEntry> entries;

    bool operator==(const TwitList&) const = default;
};

/// The list the lines of iw.twt give.
TwitList ParseTwitLines(const std::vector<std::string>& lines);
/// The lines of iw.twt for `list`.
std::vector<std::string> TwitLines(const TwitList& list);

/// How the dialog's twit list shows an entry: "From User: BOB", "To User: ...", "Subject: ...".
std::string TwitEntryText(const TwitEntry& entry);

/// Whether the message of these fields (the whole fields where the packet gave them, else the
/// header's) is a twit's: filtering is on and an entry's field holds its text, letters compared
/// without regard to case. An entry of no text matches nothing.
bool IsTwitMessage(const TwitList& list, std::string_view from, std::string_view to,
                   std::string_view subject);

/// The twit list of iw.twt; the default list when there is none, or when it is not read (the
/// user is told why). Throws FatalFileError.
TwitList ReadTwitList(Program& program);
/// Rewrites iw.twt with `list`. Throws FatalFileError.
void WriteTwitList(const Program& program, const TwitList& list);

/// The five lines of the dialog's help box.
HelpLines TwitsHelpLines();

/// One opening of the Setup Twits dialog: the names of NameList, the field chosen, the text
/// typed, the twit list with the entry chosen, and filtering on or off. Each change of the list
/// or of filtering is written to iw.twt at once.
class TwitsSetup final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::twits; }

    /// Copies NameList, sets "From User" and reads iw.twt.
    explicit TwitsSetup(Program& program);

    const std::vector<std::string>& names() const { return names_; }
    TwitField field() const { return field_; }
    /// The name chosen in the list, -1 for none.
    int nameIndex() const { return nameIndex_; }
    const std::string& typedText() const { return typed_; }
    const TwitList& list() const { return list_; }
    /// The entry chosen in the twit list, -1 for none.
    int entryIndex() const { return entryIndex_; }
    /// Whether the list or filtering changed during this opening.
    bool changed() const { return changed_; }

    void setField(TwitField field) { field_ = field; }
    /// The user chose name `index` in the list: it becomes the text to add, replacing any typed.
    void pickName(int index);
    void setTypedText(std::string text) { typed_ = std::move(text); }
    void pickEntry(int index);

    /// "Add": the text typed (else the name chosen), without trailing blanks, as an entry of
    /// the chosen field; refused with a message when there is no text or the entry is there.
    void add();
    /// "Erase": removes the chosen entry; a message when none is chosen.
    void erase();
    /// The check box "Filter on".
    void setFilterOn(bool on);
    /// "Help": the help box with the dialog's five lines.
    void help();

private:
    void save();

    Program& program_;
    std::vector<std::string> names_;
    TwitField field_ = TwitField::from_user;
    int nameIndex_ = -1;
    std::string typed_;
    TwitList list_;
    int entryIndex_ = -1;
    bool changed_ = false;
};

/// The menu command Setup, "T&wits...": plays "homes.wav" and opens the Setup Twits dialog.
/// When the list or filtering changed, the filter is set again and the current database is
/// loaded again, so that the messages it now leaves out (or lets in) go out of (or come back
/// into) the lists; the packet is not opened again.
void SetupTwits(Program& program);

} // namespace iw
