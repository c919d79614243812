/*
 * Finds the unknown words of a message and lets the user replace them, skip them or add them to a
 * word list. A word is known when either the system dictionary or the user's own list has it, and
 * the two loaders fill these before lookups can use them. CheckAllWords walks the text and opens a
 * SpellModel for each unknown word. The model edits the program's list directly and saves it after
 * each change, while its language and option boxes reach the program only through ok(). The own
 * list must stay sorted without regard to case, because lookups halve it.
 */
#include "writer/SpellCheck.h"

#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "reader/MessageView.h"
#include "writer/Taglines.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace iw {

void LoadDictionary(Program& program)
{
    const std::optional<std::filesystem::path> file = FindEntry(program.startupDir(), kWordListFileName);
    if (!file) {
        program.ports.prompter.tell(kNoWordList);
        return;
    }
    const TextFileBytes read = ReadTextFile(*file);
    // A refused file leaves before the assign below, so the words in memory are not replaced by an
    // empty list.
    if (!read.refusal.empty()) {
        program.ports.prompter.tell(read.refusal + std::string(kWordListKept));
        return;
    }
    std::vector<std::string> words = SplitTaglineLines(read.bytes, kTaglineLineLimit);
    // One sort instead of an insert per word: a stable sort puts equal words in file order, as
    // inserting each after its equals would.
    std::stable_sort(words.begin(), words.end(), LessNoCase {});
    program.lists.Dictionary.assign(std::move(words));
}

namespace {

/// Whether the dictionary holds an entry equal to `word`, letter case ignored.
bool DictionaryHolds(const Program& program, std::string_view word)
{
    // The first word not less than `word`, by halving the sorted list.
    const StringList& words = program.lists.Dictionary;
    // With ABLE, CAT, DOG and the word "cat", mid 1 is not less, so high becomes 1; mid 0 is less,
    // so low becomes 1 and the loop ends on CAT. The search is right only while the list is sorted
    // by the same CompareNoCase order.
    int low = 0;
    int high = words.size();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareNoCase(words.at(mid), word) < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // low equals the size when every entry is less than the word, so the bound is tested before
    // the entry is read.
    return low < words.size() && CompareNoCase(words.at(low), word) == 0;
}

// Changes only the letters A to Z or a to z; other bytes, such as apostrophes and accented
// letters, pass through as they are.
std::string ToCase(std::string_view text, bool upper)
{
    std::string out(text);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!upper && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

} // namespace

std::string_view TrimApostrophes(std::string_view word)
{
    if (!word.empty() && word.front() == '\'') {
        word.remove_prefix(1);
    }
    // Emptiness is tested again because a lone apostrophe is already gone after the first step.
    // One apostrophe at most goes from each side.
    if (!word.empty() && word.back() == '\'') {
        word.remove_suffix(1);
    }
    return word;
}

// In "it's 5 o'clock" from position 4, the blanks and the digit are passed over and the span is
// start 7, length 7. The span keeps outer apostrophes, since they count as word characters;
// callers trim them for the lookup.
std::optional<WordSpan> NextWord(std::string_view text, std::size_t from)
{
    std::size_t start = from;
    while (start < text.size() && !IsWordCharacter(text[start])) {
        ++start;
    }
    if (start >= text.size()) {
        return std::nullopt;
    }
    std::size_t end = start;
    while (end < text.size() && IsWordCharacter(text[end])) {
        ++end;
    }
    return WordSpan { start, end - start };
}

void SaveDictionary(const Program& program)
{
    std::string bytes;
    for (const std::string& word : program.lists.Dictionary.entries()) {
        bytes.append(word).append("\r\n");
    }
    // An existing file is rewritten under the name it has, whatever its letter case, so that no
    // second list appears beside it on a file system that tells case apart.
    const std::optional<std::filesystem::path> file = FindEntry(program.startupDir(), kWordListFileName);
    WriteFileAtomically(file ? *file : program.startupDir() / kWordListFileName, bytes);
}

void CheckSpelling(Program& program)
{
    if (!program.ports.prompter.askYesNo(kCheckSpellingQuestion)) {
        return;
    }
    CheckAllWords(program);
}

// Each lookup asks the program's current dictionaries, so a word added in one dialog, or a
// language chosen there, already counts for the rest of the same check.
void CheckAllWords(Program& program)
{
    MessageArea& area = program.ports.messageArea;
    const bool colorView = program.run.ColorView;
    area.setShown(true); // the word is marked by the editor's selection
    std::string text = area.text();
    std::size_t from = 0;
    while (const std::optional<WordSpan> word = NextWord(text, from)) {
        // Moved past the word before anything else, so the loop advances for known words, skipped
        // words and words the dialog left unchanged. It is also the end of the selection set
        // below.
        from = word->start + word->length;
        const std::string_view found = std::string_view(text).substr(word->start, word->length);
        const std::string_view trimmed = TrimApostrophes(found);
        if (trimmed.empty() || LookUpWord(program, trimmed)) {
            continue;
        }
        area.setSelection(static_cast<int>(word->start), static_cast<int>(from));
        area.takeFocus();
        // The model gets its own copy of the word, as the view points into a text that is replaced
        // after a change.
        SpellModel model(program, std::string(trimmed));
        program.ports.dialogs.run(program, model);
        area.takeFocus();
        // The offsets belong to the old text, and a replacement may have another length, so both
        // the text and the position are taken anew from the editor. A caret below 0 counts as the
        // start.
        if (std::string now = area.text(); now != text) {
            // "Use" put a suggestion in place of the word: go on after it.
            text = std::move(now);
            from = static_cast<std::size_t>(std::max(area.caret(), 0));
        }
    }
    if (colorView) {
        PaintMessageArea(program);
    }
}

void OpenSpellDialog(Program& program)
{
    PlaySoundFile(program, kSpellDialogSound);
    // With an empty field the system dictionary is not asked, so the dialog lists the user's own
    // words with none selected.
    SpellModel model(program, {});
    program.ports.dialogs.run(program, model);
}

HelpLines SpellHelpLines()
{
    return { "If you know the unknown word is correct, click on ADD.",
             "If you see the correct word in the list, click on it.",
             "To delete a word from dictionary, type it and then ERASE",
             "To skip the operation and leave the word unchanged, just click OK.",
             "Click on USE to replace your word with suggested word." };
}

SpellModel::SpellModel(Program& program, std::string questioned)
    : word(questioned.substr(0, kSpellWordWidth)), whileTyping(program.settings.SpellWhileTyping),
      whenSending(program.settings.SpellWhenSending), program_(program),
      languages_(InstalledLanguages(program.installed.dictionaryDir)), language_(program.spellLanguage),
      system_(program.systemDictionary)
{
    // The suggestions come first because the selection below depends on systemCount_. Without a
    // system suggestion, a 7 letter word such as "recieve" is looked for by its first 7 / 2 + 1 =
    // 4 letters, "reci", and the index found is shifted into the combined list.
    offer();
    if (systemCount_ > 0) {
        selected_ = 0;
    } else if (!word.empty()) {
        const int found =
            program.lists.Dictionary.find(std::string_view(word).substr(0, word.size() / 2 + 1));
        selected_ = found < 0 ? -1 : found + systemCount_;
    }
}

// Positions below systemCount_ are the system dictionary's; position p from there on is own word p
// - systemCount_. The own words are copied, so this must run after each change to the list, and
// the caller then puts selected_ right, since it is not touched here.
void SpellModel::offer()
{
    suggestions_.clear();
    if (system_ && !word.empty()) {
        suggestions_ = system_->suggest(word);
    }
    systemCount_ = static_cast<int>(suggestions_.size());
    const std::vector<std::string>& words = program_.lists.Dictionary.entries();
    suggestions_.insert(suggestions_.end(), words.begin(), words.end());
}

void SpellModel::setLanguage(std::string language)
{
    // Only the dialog's language and dictionary change here; the program keeps its own until ok().
    // The old selection is dropped because the new suggestions shift the positions.
    language_ = std::move(language);
    system_ = OpenSystemDictionary(program_.installed.dictionaryDir, language_);
    offer();
    selected_ = systemCount_ > 0 ? 0 : -1;
}

int SpellModel::count() const
{
    return program_.lists.Dictionary.size();
}

void SpellModel::select(int index)
{
    selected_ = index >= 0 && index < static_cast<int>(suggestions_.size()) ? index : -1;
}

void SpellModel::add()
{
    const std::string text = word.substr(0, kSpellWordWidth);
    if (text.empty()) {
        program_.ports.prompter.tell(kNothingToAddWord);
        return;
    }
    // Tested before the insertion, so the same word in another letter case is refused and the file
    // is not rewritten.
    if (DictionaryHolds(program_, text)) {
        program_.ports.prompter.tell(text + std::string(kAlreadyInDictionary));
        return;
    }
    const int index = program_.lists.Dictionary.addSorted(ToCase(text, true));
    offer();
    // addSorted gives a place among the own words. With 3 system suggestions and place 5, the
    // selection is 8, using the count that offer() has just renewed.
    selected_ = index + systemCount_;
    SaveDictionary(program_);
}

void SpellModel::erase()
{
    if (selected_ < 0 || selected_ >= static_cast<int>(suggestions_.size())) {
        program_.ports.prompter.tell(kNothingSelectedToDelete);
        return;
    }
    if (selected_ < systemCount_) {
        program_.ports.prompter.tell(kOnlyOwnWordsErased);
        return;
    }
    // With 2 system suggestions, selection 4 removes own word 2. The selection number then stays,
    // so with unchanged system suggestions it shows the word that followed; if the last word went,
    // the number is past the end and becomes -1.
    std::vector<std::string> words = program_.lists.Dictionary.entries();
    words.erase(words.begin() + (selected_ - systemCount_));
    program_.lists.Dictionary.assign(std::move(words));
    offer();
    if (selected_ >= static_cast<int>(suggestions_.size())) {
        selected_ = -1;
    }
    SaveDictionary(program_);
}

void SpellModel::use()
{
    MessageArea& area = program_.ports.messageArea;
    const auto [from, to] = area.selection();
    if (from == to) {
        program_.ports.prompter.tell(kNoTextToReplace);
        return;
    }
    if (selected_ < 0 || selected_ >= count()) {
        return;
    }
    const std::string suggestion =
        suggestions()[static_cast<std::size_t>(selected_)].substr(0, kSpellWordWidth);
    if (!suggestion.empty()) {
        // Added words are stored in capitals, so the suggestion is put into small letters before
        // it enters the message. CheckAllWords notices the replacement by comparing the editor's
        // text.
        area.replaceSelection(ToCase(suggestion, false));
    }
}

void SpellModel::help()
{
    ShowHelpLines(program_, SpellHelpLines());
}

void SpellModel::ok()
{
    program_.settings.SpellWhileTyping = whileTyping;
    program_.settings.SpellWhenSending = whenSending;
    // An unchanged language is neither opened again nor written to the file.
    if (language_ != program_.spellLanguage) {
        ChooseSpellLanguage(program_, language_);
    }
}

void LoadSystemDictionary(Program& program)
{
    const std::filesystem::path& dir = program.installed.dictionaryDir;
    std::string language;
    if (const std::optional<std::filesystem::path> file =
            FindEntry(program.startupDir(), kLanguageFileName)) {
        const TextFileBytes read = ReadTextFile(*file, 4096);
        const std::vector<std::string> lines = SplitTaglineLines(read.bytes);
        // A refused or empty file gives an empty language, just as an empty first line does. The
        // fallback to en_US or the first installed language applies only when there is no file.
        language = read.refusal.empty() && !lines.empty() ? lines.front() : std::string();
    } else {
        const std::vector<std::string> installed = InstalledLanguages(dir);
        if (std::find(installed.begin(), installed.end(), "en_US") != installed.end()) {
            language = "en_US";
        } else if (!installed.empty()) {
            language = installed.front();
        }
    }
    program.systemDictionary = OpenSystemDictionary(dir, language);
    // The name is kept only if its dictionary opened, so the two agree. The file is not touched
    // here, so a language missing at this start is tried again at the next.
    program.spellLanguage = program.systemDictionary ? language : std::string();
}

void ChooseSpellLanguage(Program& program, const std::string& language)
{
    program.systemDictionary = OpenSystemDictionary(program.installed.dictionaryDir, language);
    program.spellLanguage = program.systemDictionary ? language : std::string();
    const std::optional<std::filesystem::path> file = FindEntry(program.startupDir(), kLanguageFileName);
    // The name written is the one in effect: if the dictionary did not open, an empty line is
    // stored and the next start uses the word list alone.
    WriteFileAtomically(file ? *file : program.startupDir() / kLanguageFileName,
                        program.spellLanguage + "\r\n");
}

bool LookUpWord(const Program& program, std::string_view word)
{
    word = TrimApostrophes(word);
    // The system dictionary is asked first and is never given an empty word; without one, or when
    // it does not know the word, the own list decides.
    if (program.systemDictionary && !word.empty() && program.systemDictionary->knows(word)) {
        return true;
    }
    return DictionaryHolds(program, word);
}

} // namespace iw
