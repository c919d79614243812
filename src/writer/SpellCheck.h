#pragma once
// The spell checker's word list: iw.spl in the start-up directory, one word per line, lines
// ended by CR LF (a lone LF or CR is taken as a line end too), each read with at most 255
// characters. In memory the words are kept in alphabetical order, letter case ignored, in the
// hidden list Program::lists.Dictionary for the whole run.

#include "platform/Prompter.h"
#include "platform/SystemDictionary.h"
#include "program/Dialogs.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kWordListFileName = "iw.spl";
inline constexpr std::string_view kNoWordList = "No spellcheck file found!";
inline constexpr std::string_view kSpellDialogSound = "lotlearn.wav";
inline constexpr std::string_view kCheckSpellingQuestion = "Check spelling of this message?";
inline constexpr std::string_view kNothingToAddWord = "Nothing to add!";
inline constexpr std::string_view kAlreadyInDictionary = " is already in the dictionary!";
inline constexpr std::string_view kNothingSelectedToDelete = "Nothing selected to delete!";
inline constexpr std::string_view kNoTextToReplace = "No text selected in edit window to replace!";
/// The most characters of the "Unknown Word" field, and of a suggestion that "Use" takes.
inline constexpr std::size_t kSpellWordWidth = 24;
/// What follows the reason when iw.spl is not read.
inline constexpr std::string_view kWordListKept = " The spelling dictionary starts empty.";

/// Loads the word list at start-up. Without an iw.spl (its name matched without regard to case)
/// the user is told "No spellcheck file found!" and the dictionary is left as it is (empty at
/// start-up). Otherwise the dictionary is emptied and gets every line of the file, empty lines
/// included, each at its sorted place. An iw.spl that is not an ordinary file (a link to an
/// endless device such as /dev/zero, a pipe) or is larger than 64 MB is not read: the user is
/// told why and the dictionary is left as it is. Throws FatalFileError when the file cannot be
/// opened or read.
void LoadDictionary(Program& program);

/// The file in the start-up directory that names the language of the system dictionary chosen:
/// one line, the language ("en_US"), or an empty line for none.
inline constexpr std::string_view kLanguageFileName = "iw.lng";
/// What the dialog's language list shows for no system dictionary.
inline constexpr std::string_view kNoLanguage = "(word list only)";
inline constexpr std::string_view kOnlyOwnWordsErased =
    "Only the words of your own list can be erased; that one is the system dictionary's.";

/// Opens the system dictionary of the language iw.lng names; without iw.lng, en_US when it is
/// installed, else the first language installed, else none. Missing dictionaries leave the
/// word list alone at work, without a word to the user.
void LoadSystemDictionary(Program& program);

/// Makes `language` (empty: none) the system dictionary and names it in iw.lng. Throws
/// FatalFileError.
void ChooseSpellLanguage(Program& program, const std::string& language);

/// Whether the word list holds `word`, letter case ignored, or the system dictionary knows it.
/// A leading apostrophe is dropped, then a trailing one, so 'tis' is looked up as tis and
/// don't as it stands.
bool LookUpWord(const Program& program, std::string_view word);

/// Whether `c` belongs to a word: the letters A to Z and a to z and the apostrophe.
inline bool IsWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'';
}

/// A word without its leading apostrophe, then without its trailing one.
std::string_view TrimApostrophes(std::string_view word);

/// A word found in a text: where it starts and its length, in bytes of the text.
struct WordSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};
/// The next word of `text` at or after `from` (a run of word characters); none when there is
/// no word character left.
std::optional<WordSpan> NextWord(std::string_view text, std::size_t from);

/// Rewrites iw.spl in the start-up directory with every dictionary word in order, each ended by
/// CR LF. Throws FatalFileError.
void SaveDictionary(const Program& program);

/// Button 508: asks "Check spelling of this message?"; on Yes every word of the message area,
/// line by line and left to right, is marked (selected in the editor, which is shown for the
/// check and the view restored afterwards) and looked up, and for each unknown word the Setup
/// SpellCheck dialog opens with it. A word of apostrophes only is no word.
void CheckSpelling(Program& program);
/// The same check without the question (as sending runs it when SpellWhenSending is on).
void CheckAllWords(Program& program);

/// Menu Setup, "&Spelling...": plays "lotlearn.wav" and opens the dialog with an empty field.
void OpenSpellDialog(Program& program);

HelpLines SpellHelpLines();

/// One opening of the Setup SpellCheck dialog: the "Unknown Word" field, the suggestions (the
/// system dictionary's for the word, best first, then every word of the list in its order) with
/// the one selected, the two option boxes and the language of the system dictionary.
class SpellModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::spell; }
    /// The field holds `word` (its first 24 characters); the suggestion selected is the system
    /// dictionary's best, else the first word of the list that begins with the first n / 2 + 1
    /// characters of it (n its length, letter case ignored), none for an empty field.
    SpellModel(Program& program, std::string word);

    std::string word;
    bool whileTyping;
    bool whenSending;

    const std::vector<std::string>& suggestions() const { return suggestions_; }
    /// How many of the suggestions, from the first, are the system dictionary's.
    int systemCount() const { return systemCount_; }
    /// The number of words in the list ("Words in dictionary:").
    int count() const;
    /// The suggestion selected, -1 for none.
    int selected() const { return selected_; }
    void select(int index);

    /// "Add": the field's text (at most 24 characters) in capitals into the dictionary at its
    /// sorted place, selected, and iw.spl rewritten; "Nothing to add!" for an empty field, the
    /// text followed by " is already in the dictionary!" for a word the dictionary holds.
    void add();
    /// "Erase": the selected suggestion out of the dictionary, the one now at its place
    /// selected, and iw.spl rewritten; "Nothing selected to delete!" without a selection.
    void erase();
    /// "Use": the selected suggestion (at most 24 characters) in small letters in place of the
    /// editor's selection; "No text selected in edit window to replace!" without one.
    void use();
    void help();
    /// The languages installed, and the one chosen (empty: none).
    const std::vector<std::string>& languages() const { return languages_; }
    const std::string& language() const { return language_; }
    /// Chooses the system dictionary of `language` (empty: none) and offers its suggestions.
    void setLanguage(std::string language);
    /// OK: the two option boxes go into SpellWhileTyping and SpellWhenSending, and a language
    /// chosen becomes the system dictionary (ChooseSpellLanguage).
    void ok();

private:
    /// The suggestions anew: the system's for the word, then the word list.
    void offer();

    Program& program_;
    std::vector<std::string> languages_;
    std::string language_;
    std::shared_ptr<const SystemDictionary> system_;
    std::vector<std::string> suggestions_;
    int systemCount_ = 0;
    int selected_ = -1;
};
} // namespace iw
