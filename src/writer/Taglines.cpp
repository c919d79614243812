/*
 * Keeps the tagline file and picks the current tagline from it by the mode in the settings. A pick
 * makes sure the file exists, reads it, chooses a line and stores it in settings.Tagline if a
 * message can carry it. TaglinesSetup edits a copy of the lines in memory: adding, erasing and
 * importing write the whole file at once, while the mode and the boxes reach the settings only
 * through ok(). A file that could not be read is never overwritten by the dialog.
 */
#include "writer/Taglines.h"

#include "platform/Cp437.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "writer/MessageBytes.h"

#include <algorithm>
#include <optional>
#include <random>

namespace iw {

namespace {

/// The index of the current tagline's line: the line equal to it, or else the first that begins
/// with it (letters compared without regard to case, as the dialog finds it); -1 for none.
int FindCurrentLine(const std::vector<std::string>& lines, std::string_view tagline)
{
    // The whole list is tried for an exact match before any prefix counts. With "Hello world"
    // before "Hello", the tagline "Hello" gives index 1, not 0. The prefix pass still finds a line
    // whose tagline was cut short when it was stored.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == tagline) {
            return static_cast<int>(i);
        }
    }
    // An empty tagline begins every line, so without this the first line would pass for the
    // current one.
    if (tagline.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (StartsWithNoCase(lines[i], tagline)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// The index of the first entry equal to `text` without regard to case, or -1.
int FindEqualNoCase(const std::vector<std::string>& entries, std::string_view text)
{
    // Looks at the entries one by one and so needs no order, which matters because import()
    // appends lines unsorted.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (CompareNoCase(entries[i], text) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// Makes line `index` of iw.tag the tagline, unless it holds a byte that a message cannot
/// carry: then the user is told which line, and the tagline stays as it was.
void TakeLine(Program& program, const std::vector<std::string>& lines, std::size_t index)
{
    const std::string_view reason = UnsendableBytesReason(lines[index]);
    if (!reason.empty()) {
        program.ports.prompter.tell("Line " + std::to_string(index + 1) + " of " +
                                    std::string(kTaglineFileName) + " holds " + std::string(reason) +
                                    ". It cannot be a tagline, so the tagline stays as it was.");
        return;
    }
    program.settings.Tagline = lines[index];
}

void PickAtRandom(Program& program)
{
    EnsureTaglineFile(program);
    const std::optional<std::vector<std::string>> read = ReadTaglineFile(program);
    if (!read) {
        return;
    }
    const std::vector<std::string>& lines = *read;
    if (lines.empty()) {
        // A file without a line reads as one empty line.
        program.settings.Tagline.clear();
        return;
    }
    // Both bounds can be drawn, hence size - 1. For an empty list that would wrap round to a huge
    // number, so the return above must come first.
    std::uniform_int_distribution<std::size_t> draw(0, lines.size() - 1);
    TakeLine(program, lines, draw(program.random));
}

void PickInSequence(Program& program)
{
    EnsureTaglineFile(program);
    const std::optional<std::vector<std::string>> read = ReadTaglineFile(program);
    if (!read) {
        return;
    }
    const std::vector<std::string>& lines = *read;
    if (lines.empty()) {
        program.settings.Tagline.clear();
        return;
    }
    const int current = FindCurrentLine(lines, program.settings.Tagline);
    const std::size_t next = current < 0 ? 0 : (static_cast<std::size_t>(current) + 1) % lines.size();
    TakeLine(program, lines, next);
}

} // namespace

// The mode is spread over four flags that may contradict each other: the first one set in this
// order wins, and with none set the pick is at random.
TaglineChoice TaglineChoiceOf(const SettingsRecord& settings)
{
    if (settings.TaglineKeep) {
        return TaglineChoice::keep;
    }
    if (settings.TaglineInSequence) {
        return TaglineChoice::in_sequence;
    }
    if (settings.TaglineAtRandom) {
        return TaglineChoice::at_random;
    }
    if (settings.TaglineBestMatch) {
        return TaglineChoice::best_match;
    }
    return TaglineChoice::at_random;
}

// Sets exactly one flag and clears the others, so TaglineChoiceOf gives back the same choice.
void SetTaglineChoice(SettingsRecord& settings, TaglineChoice choice)
{
    settings.TaglineKeep = choice == TaglineChoice::keep;
    settings.TaglineInSequence = choice == TaglineChoice::in_sequence;
    settings.TaglineAtRandom = choice == TaglineChoice::at_random;
    settings.TaglineBestMatch = choice == TaglineChoice::best_match;
}

// CR LF, a lone CR and a lone LF each end a line. "a\r\n\r\nb" gives "a", an empty line and "b"; a
// line end at the very end adds no further line, and empty input gives no lines at all.
std::vector<std::string> SplitTaglineLines(std::string_view bytes, std::size_t limit)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        // What exceeds the limit is dropped, not carried into another line, because the next start
        // is reckoned from the real line end.
        lines.emplace_back(bytes.substr(start, std::min(end - start, limit)));
        // Steps over the LF of a CR LF pair, which would otherwise count as an empty line of its
        // own.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
    return lines;
}

std::filesystem::path TaglineFilePath(const Program& program)
{
    const std::filesystem::path dir = program.startupDir();
    // An existing file is used under whatever letter case its name has; the standard name serves
    // only when there is none.
    return FindEntry(dir, kTaglineFileName).value_or(dir / kTaglineFileName);
}

// No value means the file was refused and the user has been told why, followed by the consequence
// the caller gives. An empty vector means the file was read and has no lines, so callers must keep
// the two apart.
std::optional<std::vector<std::string>> ReadTaglineFile(const Program& program, std::string_view consequence)
{
    const TextFileBytes read = ReadTextFile(TaglineFilePath(program));
    if (!read.refusal.empty()) {
        program.ports.prompter.tell(read.refusal + std::string(consequence));
        return std::nullopt;
    }
    return SplitTaglineLines(read.bytes);
}

// Replaces the whole file, so the caller must pass every line that is to stay. A line holding a CR
// or LF would come back as two on the next read.
void WriteTaglineFile(const Program& program, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteFileAtomically(TaglineFilePath(program), bytes);
}

void CreateDefaultTaglines(Program& program)
{
    program.ports.prompter.tell(kTaglinesMissing);
    WriteTaglineFile(program, std::vector<std::string>(kDefaultTaglines.begin(), kDefaultTaglines.end()));
}

void EnsureTaglineFile(Program& program)
{
    // Only a missing file gets the defaults; an existing one without lines is left so, and the
    // picks then clear the tagline.
    if (!FindEntry(program.startupDir(), kTaglineFileName)) {
        CreateDefaultTaglines(program);
    }
}

void PickTagline(Program& program)
{
    switch (TaglineChoiceOf(program.settings)) {
    case TaglineChoice::keep:
    // Both modes leave the tagline as it stands and do not touch the file.
    case TaglineChoice::best_match:
        return;
    case TaglineChoice::at_random:
        PickAtRandom(program);
        return;
    case TaglineChoice::in_sequence:
        PickInSequence(program);
        return;
    }
}

void OpenTaglinesDialog(Program& program)
{
    PlaySoundFile(program, kTaglinesOpeningSound);
    TaglinesSetup setup(program);
    program.ports.dialogs.run(program, setup);
}

HelpLines TaglinesHelpLines()
{
    return {
        "This dialog lets you pick taglines using the drop-down list.",
        "You can create new tags and edit old ones.",
        "The pushbuttons on left pick the mode to use when sending.",
        "You can import an ASCII list of tags using the import button.",
        "Above the next and last buttons is shown the number of taglines.",
    };
}

// The two grab boxes show the opposite of the stored Stop settings, and ok() turns them back. The
// members hold the dialog's own copies, so closing it without ok() loses changes to them.
TaglinesSetup::TaglinesSetup(Program& program)
    : program_(program), choice_(TaglineChoiceOf(program.settings)),
      autoGrab_(!program.settings.StopStealing), askWhenGrabbing_(!program.settings.StopAsking),
      perConference_(program.settings.TaglinePerConference)
{
    EnsureTaglineFile(program_);
    // Adding the lines one by one at their sorted places, each after its equals, is a stable
    // sort; done at once it stays cheap for a long file.
    std::vector<std::string> lines;
    if (std::optional<std::vector<std::string>> read = ReadTaglineFile(program_, kTaglineFileKept)) {
        lines = std::move(*read);
    } else {
        // The list now starts empty though the file may hold lines; this flag makes rewrite() do
        // nothing, so those lines are not lost.
        fileKept_ = true;
    }
    std::stable_sort(lines.begin(), lines.end(), LessNoCase {});
    list_.assign(std::move(lines));
    select(list_.find(program_.settings.Tagline));
}

// Keeps the entry field in step with the list: a valid index shows that entry, and one outside the
// list means no selection and an empty field.
void TaglinesSetup::select(int index)
{
    if (index < 0 || index >= list_.size()) {
        list_.select(-1);
        entryText_.clear();
        return;
    }
    list_.select(index);
    entryText_ = list_.at(index);
}

void TaglinesSetup::rewrite()
{
    if (fileKept_) {
        return;
    }
    WriteTaglineFile(program_, list_.entries());
}

void TaglinesSetup::pick(int index)
{
    // An index outside the list is ignored here, whereas select() would clear the field.
    if (index >= 0 && index < list_.size()) {
        select(index);
    }
}

void TaglinesSetup::next()
{
    // The empty test comes first, as an empty list has no last entry to compare with. From a
    // position of -1 the step leads to entry 0.
    if (list_.empty() || position() == list_.size() - 1) {
        PlaySoundFile(program_, kTaglinesEndSound);
        return;
    }
    select(position() + 1);
}

void TaglinesSetup::last()
{
    // Covers the first entry and a position below it alike, so stepping back never clears the
    // field.
    if (position() <= 0) {
        PlaySoundFile(program_, kTaglinesEndSound);
        return;
    }
    select(position() - 1);
}

void TaglinesSetup::add()
{
    // Cut before the checks, so that the text compared and tested is the very text that would be
    // stored.
    std::string text = entryText_.substr(0, kTaglineAddLimit);
    if (text.empty()) {
        program_.ports.prompter.tell(kNothingToAdd);
        return;
    }
    if (FindEqualNoCase(list_.entries(), text) >= 0) {
        program_.ports.prompter.tell(kTaglineExists);
        return;
    }
    if (const std::string_view reason = UnsendableBytesReason(text); !reason.empty()) {
        program_.ports.prompter.tell("The tagline holds " + std::string(reason) + ". It was not added.");
        return;
    }
    // The place is kept because the new entry is selected after the write, which also puts the
    // stored, possibly cut, text into the field.
    const int index = list_.addSorted(std::move(text));
    rewrite();
    select(index);
}

void TaglinesSetup::erase()
{
    if (entryText_.empty()) {
        program_.ports.prompter.tell(kNothingToErase);
        return;
    }
    // The entry is found by the text in the field, not by the selection, so a text edited into
    // something else erases nothing. After the removal the entry before it is shown: erasing 3
    // selects 2, and erasing 0 selects none and clears the field.
    const int index = FindEqualNoCase(list_.entries(), entryText_);
    if (index < 0) {
        program_.ports.prompter.tell(kTaglineNotAdded);
        return;
    }
    std::vector<std::string> rest = list_.entries();
    rest.erase(rest.begin() + index);
    list_.assign(std::move(rest));
    rewrite();
    select(index - 1);
}

void TaglinesSetup::import()
{
    const std::optional<std::filesystem::path> file =
        program_.ports.prompter.openFile(kImportCaption, program_.startupDir(), kImportMask);
    if (!file) {
        return;
    }
    const TextFileBytes read = ReadTextFile(*file);
    if (!read.refusal.empty()) {
        program_.ports.prompter.tell(read.refusal + " Nothing was imported.");
        return;
    }
    std::vector<std::string> lines = SplitTaglineLines(read.bytes);
    // All lines are checked before the first is added, so one that a message cannot carry stops
    // the whole import and leaves the list and the file unchanged.
    if (const std::string refused = FirstUnsendableLine(lines, file->string()); !refused.empty()) {
        program_.ports.prompter.tell(refused + " Nothing was imported.");
        return;
    }
    for (std::string& line : lines) {
        if (!line.empty()) {
            list_.append(std::move(line)); // the entry shown stays where it is
        }
    }
    // Written once after the loop rather than for each line. The imported lines stay at the end of
    // the file until the dialog is next opened, sorts them in and something rewrites it.
    rewrite();
}

void TaglinesSetup::search()
{
    const std::optional<std::string> typed = program_.ports.prompter.input(kCaption, kSearchPrompt, "");
    // No value means the input was cancelled, which passes silently; an empty text is answered
    // with a message.
    if (!typed) {
        return;
    }
    if (typed->empty()) {
        program_.ports.prompter.tell(kNothingToSearch);
        return;
    }
    // The entries are code page 437 bytes; a text that has no such bytes is in none of them.
    if (const std::optional<std::string> text = Utf8ToCp437(*typed)) {
        // Each search starts at the top and compares bytes, so letter case counts and the same
        // text finds the same first entry again.
        for (int i = 0; i < list_.size(); ++i) {
            if (list_.at(i).find(*text) != std::string::npos) {
                select(i);
                return;
            }
        }
    }
    program_.ports.prompter.tell(kSearchNotFound);
}

void TaglinesSetup::backgroundClick()
{
    // Picks by the mode in the settings, not by one chosen in the dialog but not yet confirmed,
    // and changes the current tagline at once, without waiting for ok().
    PickTagline(program_);
    select(list_.find(program_.settings.Tagline));
}

void TaglinesSetup::help()
{
    ShowHelpLines(program_, TaglinesHelpLines());
}

bool TaglinesSetup::ok()
{
    std::string tagline = entryText_.substr(0, kTaglineOkLimit);
    // Tested before any setting is assigned, so a refusal leaves all of them as they were and
    // false tells the caller that nothing was taken.
    if (const std::string_view reason = UnsendableBytesReason(tagline); !reason.empty()) {
        program_.ports.prompter.tell("The tagline holds " + std::string(reason) +
                                     ". Mend it or choose another one.");
        return false;
    }
    SettingsRecord& settings = program_.settings;
    // The field's text becomes the tagline even if no entry equals it; it is not added to the list
    // or the file here.
    settings.Tagline = std::move(tagline);
    SetTaglineChoice(settings, choice_);
    settings.StopStealing = !autoGrab_;
    settings.StopAsking = !askWhenGrabbing_;
    settings.TaglinePerConference = perConference_;
    return true;
}

} // namespace iw
