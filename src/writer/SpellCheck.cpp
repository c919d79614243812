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
    const std::vector<std::string>& words = program.lists.Dictionary.entries();
    const auto it = std::lower_bound(words.begin(), words.end(), word, LessNoCase {});
    return it != words.end() && CompareNoCase(*it, word) == 0;
}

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
    if (!word.empty() && word.back() == '\'') {
        word.remove_suffix(1);
    }
    return word;
}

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

void CheckAllWords(Program& program)
{
    MessageArea& area = program.ports.messageArea;
    const bool colorView = program.run.ColorView;
    area.setShown(true); // the word is marked by the editor's selection
    std::string text = area.text();
    std::size_t from = 0;
    while (const std::optional<WordSpan> word = NextWord(text, from)) {
        from = word->start + word->length;
        const std::string_view found = std::string_view(text).substr(word->start, word->length);
        const std::string_view trimmed = TrimApostrophes(found);
        if (trimmed.empty() || LookUpWord(program, trimmed)) {
            continue;
        }
        area.setSelection(static_cast<int>(word->start), static_cast<int>(from));
        area.takeFocus();
        SpellModel model(program, std::string(trimmed));
        program.ports.dialogs.run(program, model);
        area.takeFocus();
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
      whenSending(program.settings.SpellWhenSending), program_(program)
{
    if (!word.empty()) {
        selected_ = program.lists.Dictionary.find(std::string_view(word).substr(0, word.size() / 2 + 1));
    }
}

const std::vector<std::string>& SpellModel::suggestions() const
{
    return program_.lists.Dictionary.entries();
}

int SpellModel::count() const
{
    return program_.lists.Dictionary.size();
}

void SpellModel::select(int index)
{
    selected_ = index >= 0 && index < count() ? index : -1;
}

void SpellModel::add()
{
    const std::string text = word.substr(0, kSpellWordWidth);
    if (text.empty()) {
        program_.ports.prompter.tell(kNothingToAddWord);
        return;
    }
    if (DictionaryHolds(program_, text)) {
        program_.ports.prompter.tell(text + std::string(kAlreadyInDictionary));
        return;
    }
    selected_ = program_.lists.Dictionary.addSorted(ToCase(text, true));
    SaveDictionary(program_);
}

void SpellModel::erase()
{
    if (selected_ < 0 || selected_ >= count()) {
        program_.ports.prompter.tell(kNothingSelectedToDelete);
        return;
    }
    std::vector<std::string> words = program_.lists.Dictionary.entries();
    words.erase(words.begin() + selected_);
    program_.lists.Dictionary.assign(std::move(words));
    if (selected_ >= count()) {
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
}

bool LookUpWord(const Program& program, std::string_view word)
{
    word = TrimApostrophes(word);
    const std::vector<std::string>& words = program.lists.Dictionary.entries();
    const auto it = std::lower_bound(words.begin(), words.end(), word, LessNoCase {});
    return it != words.end() && CompareNoCase(*it, word) == 0;
}

} // namespace iw
