/*
 * Keeps a list of texts to look for in the from, to and subject fields, converts it to and from
 * the lines of its file, and tests messages against it. The dialog model works on its own copy,
 * read when it is built, and writes the whole list back after each change. When the dialog closes,
 * a changed list reaches the loads through the file: the record filter is rebuilt from it, then
 * the current database is loaded again.
 */
#include "filters/TwitFilter.h"

#include "filters/FilterFiles.h"
#include "filters/RecordFilters.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "program/StringList.h"
#include "store/Text.h"

#include <algorithm>
#include <array>

namespace iw {

namespace {

constexpr std::string_view kFilterOnLine = "FILTER ON";
constexpr std::string_view kFilterOffLine = "FILTER OFF";

struct FieldWords {
    TwitField field;
    std::string_view fileWord; ///< before the text in iw.twt, with its blank
    std::string_view shown;    ///< before the text in the dialog's list
};

// WordsOf uses the enum value as index, so the rows must stand in the order of TwitField; a new
// field needs its row at the matching place.
constexpr std::array<FieldWords, 3> kFieldWords { {
    { TwitField::from_user, "FROM ", "From User: " },
    { TwitField::to_user, "TO ", "To User: " },
    { TwitField::subject, "SUBJECT ", "Subject: " },
} };

const FieldWords& WordsOf(TwitField field)
{
    return kFieldWords[static_cast<size_t>(field)];
}

/// The field without trailing blanks; a field of blanks only is empty.
std::string_view Trimmed(std::string_view text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

} // namespace

// The last FILTER line wins, wherever it stands. The line "from Bob  " becomes a from_user entry
// with the text "Bob"; only trailing blanks go, so "FROM  Bob" with two blanks gives " Bob".
TwitList ParseTwitLines(const std::vector<std::string>& lines)
{
    TwitList list;
    for (const std::string& line : lines) {
        if (CompareNoCase(line, kFilterOnLine) == 0) {
            list.FilterOn = true;
            continue;
        }
        if (CompareNoCase(line, kFilterOffLine) == 0) {
            list.FilterOn = false;
            continue;
        }
        for (const FieldWords& words : kFieldWords) {
            if (StartsWithNoCase(line, words.fileWord)) {
                const std::string_view text = Trimmed(std::string_view(line).substr(words.fileWord.size()));
                if (!text.empty()) {
                    list.entries.push_back({ words.field, std::string(text) });
                }
                break;
            }
        }
    }
    return list;
}

std::vector<std::string> TwitLines(const TwitList& list)
{
    std::vector<std::string> lines;
    lines.emplace_back(list.FilterOn ? kFilterOnLine : kFilterOffLine);
    for (const TwitEntry& entry : list.entries) {
        lines.push_back(std::string(WordsOf(entry.field).fileWord) + entry.text);
    }
    return lines;
}

std::string TwitEntryText(const TwitEntry& entry)
{
    return std::string(WordsOf(entry.field).shown) + entry.text;
}

// An entry matches any part of the field, not just the whole: "BOB" also catches a message from
// "Bobby".
bool IsTwitMessage(const TwitList& list, std::string_view from, std::string_view to, std::string_view subject)
{
    if (!list.FilterOn) {
        return false;
    }
    return std::any_of(list.entries.begin(), list.entries.end(), [&](const TwitEntry& entry) {
        if (entry.text.empty()) {
            return false;
        }
        switch (entry.field) {
        case TwitField::from_user:
            return ContainsNoCase(from, entry.text);
        case TwitField::to_user:
            return ContainsNoCase(to, entry.text);
        case TwitField::subject:
            return ContainsNoCase(subject, entry.text);
        }
        return false;
    });
}

TwitList ReadTwitList(Program& program)
{
    const std::optional<std::vector<std::string>> lines = ReadStartupFileLines(program, kTwitFileName);
    return lines ? ParseTwitLines(*lines) : TwitList {};
}

void WriteTwitList(const Program& program, const TwitList& list)
{
    WriteFileLines(StartupFilePath(program, kTwitFileName), TwitLines(list));
}

HelpLines TwitsHelpLines()
{
    return {
        "Use this dialog sparingly to exclude the viewing of messages",
        "to or from certain users, or on certain subjects.",
        "To switch filtering on or off click on the checkbox.",
        "Use new to add a new item, erase to delete the selected one.",
        "Try to make friends with people instead of using this foul device.",
    };
}

TwitsSetup::TwitsSetup(Program& program)
    : program_(program), names_(program.lists.NameList.entries()), list_(ReadTwitList(program))
{}

void TwitsSetup::pickName(int index)
{
    if (index < 0 || index >= static_cast<int>(names_.size())) {
        nameIndex_ = -1;
        return;
    }
    nameIndex_ = index;
    typed_ = names_[static_cast<size_t>(index)];
}

void TwitsSetup::pickEntry(int index)
{
    entryIndex_ = index >= 0 && index < static_cast<int>(list_.entries.size()) ? index : -1;
}

void TwitsSetup::add()
{
    std::string text(Trimmed(typed_));
    // Typed text goes first. pickName copies the name into typed_, so the chosen name is needed
    // here only when that text was emptied afterwards.
    if (text.empty() && nameIndex_ >= 0) {
        text = Trimmed(names_[static_cast<size_t>(nameIndex_)]);
    }
    if (text.empty()) {
        program_.ports.prompter.tell(kNoTwitText);
        return;
    }
    const auto same = [&](const TwitEntry& e) {
        // The same text may stand once for each field: "Bob" under from_user does not bar "BOB"
        // under to_user.
        return e.field == field_ && CompareNoCase(e.text, text) == 0;
    };
    const auto found = std::find_if(list_.entries.begin(), list_.entries.end(), same);
    if (found != list_.entries.end()) {
        entryIndex_ = static_cast<int>(found - list_.entries.begin());
        program_.ports.prompter.tell(kTwitExists);
        return;
    }
    list_.entries.push_back({ field_, std::move(text) });
    entryIndex_ = static_cast<int>(list_.entries.size()) - 1;
    save();
}

void TwitsSetup::erase()
{
    if (entryIndex_ < 0) {
        program_.ports.prompter.tell(kNoTwitChosen);
        return;
    }
    list_.entries.erase(list_.entries.begin() + entryIndex_);
    // The choice moves to the entry that took the place, or to the new last one: erasing index 2
    // of 3 gives min(2, 1) = 1, and erasing the sole entry gives min(0, -1) = -1, no choice.
    entryIndex_ = std::min(entryIndex_, static_cast<int>(list_.entries.size()) - 1);
    save();
}

void TwitsSetup::setFilterOn(bool on)
{
    // Setting the same state again neither writes the file nor marks a change, so it causes no
    // reload when the dialog closes.
    if (list_.FilterOn == on) {
        return;
    }
    list_.FilterOn = on;
    save();
}

void TwitsSetup::help()
{
    ShowHelpLines(program_, TwitsHelpLines());
}

void TwitsSetup::save()
{
    // SetupTwits has the file read again when changed_ is set, so the file must hold the list
    // before the flag is raised.
    WriteTwitList(program_, list_);
    changed_ = true;
}

void SetupTwits(Program& program)
{
    PlaySoundFile(program, kTwitsOpeningSound);
    TwitsSetup setup(program);
    program.ports.dialogs.run(program, setup);
    if (setup.changed()) {
        InstallRecordFilters(program);
        LoadAgainAfterFilterChange(program);
    }
}

} // namespace iw
