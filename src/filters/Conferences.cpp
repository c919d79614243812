/*
 * Builds the model behind the conference selection dialog and carries out what its buttons do. The
 * constructor pairs the packet's conference names with their numbers, reads the group files and
 * fills Selected from the board's area flags or from the first group. It then records that
 * selection by number, and requests() later compares the lists with this record to find adds and
 * drops. Group edits change only memory and a list of files to remove until ok() calls
 * saveGroups(). A good range answer is different: it is also put in the program's run state at
 * once.
 */
#include "filters/Conferences.h"

#include "filters/FilterFiles.h"
#include "platform/Files.h"
#include "program/BbsId.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"

#include <algorithm>
#include <charconv>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The message boxes of this dialog that carry no caption.
void TellWithoutCaption(Program& program, std::string_view text)
{
    program.ports.prompter.message(text, "", Buttons::ok);
}

// Asks with an empty default and cuts a longer answer to `limit`. A cancelled box gives none while
// an empty answer gives an empty string, so callers that need a text test both.
std::optional<std::string> Ask(Program& program, std::string_view prompt, std::size_t limit)
{
    std::optional<std::string> answer = program.ports.prompter.input(kCaption, prompt, "");
    if (answer && answer->size() > limit) {
        answer->resize(limit);
    }
    return answer;
}

// Accepts the text only when from_chars consumes all of it, so "12x", "" and "-5" give none, as
// does a number beyond 2147483647. Zero is accepted.
std::optional<int32_t> ParseWhole(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

/// The index of the entry equal to `text` (letters compared without regard to case), or -1.
int FindEqual(const StringList& list, std::string_view text)
{
    for (int i = 0; i < list.size(); ++i) {
        if (CompareNoCase(list.at(i), text) == 0) {
            return i;
        }
    }
    return -1;
}

// Rebuilds the list from a copy without the entry. `index` must be valid, and callers pick a new
// selection themselves afterwards.
void RemoveAt(StringList& list, int index)
{
    std::vector<std::string> entries = list.entries();
    entries.erase(entries.begin() + index);
    list.assign(std::move(entries));
}

} // namespace

// Walks the answer token by token. For "100-200 350" the first token ends at 7 and its dash at 3
// gives {100, 200}; the next runs from 8 to the end and, without a dash, gives {350, 350}. One bad
// token refuses the whole answer. So "100 - 200" is refused, because the lone "-" has no number on
// either side.
std::optional<std::vector<std::pair<int32_t, int32_t>>> ParseConferenceRange(std::string_view answer)
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    size_t at = 0;
    while (at < answer.size()) {
        const size_t start = answer.find_first_not_of(" ,", at);
        if (start == std::string_view::npos) {
            break;
        }
        size_t end = answer.find_first_of(" ,", start);
        if (end == std::string_view::npos) {
            end = answer.size();
        }
        const std::string_view token = answer.substr(start, end - start);
        const size_t dash = token.find('-');
        // With no dash, `dash` is npos and this substr takes the whole token. A dash at either end
        // leaves an empty half, which ParseWhole refuses.
        const std::optional<int32_t> low = ParseWhole(token.substr(0, dash));
        const std::optional<int32_t> high =
            dash == std::string_view::npos ? low : ParseWhole(token.substr(dash + 1));
        if (!low || !high || *high < *low) {
            return std::nullopt;
        }
        ranges.emplace_back(*low, *high);
        at = end;
    }
    if (ranges.empty()) {
        return std::nullopt;
    }
    return ranges;
}

std::string GroupFileName(std::string_view name)
{
    std::string file(name.substr(0, kGroupFileNameLimit));
    for (char& c : file) {
        // The cast matters where char is signed: a letter from 128 up would otherwise be negative,
        // count as below the blank and be replaced.
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < ' ') {
            c = '_';
        }
    }
    // This is also true for an empty text, so there is always something before ".grp". A name of
    // ".." becomes "_.grp", while "a/b:c" only has its marks replaced and becomes "a_b_c.grp".
    if (file.find_first_not_of('.') == std::string::npos) {
        file = "_";
    }
    return file + ".grp";
}

// The count on the second line must match the entries after it, as ParseGroupLines stops reading
// there. Group "Net" with one conference gives "Net", "1", "Tech - 2".
std::vector<std::string> GroupLines(std::string_view name, const std::vector<std::string>& entries)
{
    std::vector<std::string> lines { std::string(name), std::to_string(entries.size()) };
    lines.insert(lines.end(), entries.begin(), entries.end());
    return lines;
}

std::optional<GroupFile> ParseGroupLines(const std::vector<std::string>& lines)
{
    if (lines.size() < 2 || lines[0].empty()) {
        return std::nullopt;
    }
    const std::optional<int32_t> count = ParseWhole(lines[1]);
    if (!count) {
        return std::nullopt;
    }
    // The count is only an upper bound. Lines beyond it are ignored, and a file with fewer lines
    // than it promises still gives a group with the entries it has.
    GroupFile group { lines[0].substr(0, kGroupFileNameLimit), {} };
    for (size_t i = 2; i < lines.size() && group.entries.size() < static_cast<size_t>(*count); ++i) {
        group.entries.push_back(lines[i]);
    }
    return group;
}

HelpLines ConferencesHelpLines()
{
    return {
        "With this dialog you can select and deselect conferences offline!",
        "Right now this only works if you are using the Cam-Mail door.",
        "Select which conferences you want to add or drop and Inkwagon will",
        "generate add or drop messages for you, and put them in the OUTBOX.",
        "You can also optionally define networks (or groups) of conferences.",
    };
}

ConferencesSetup::ConferencesSetup(Program& program)
    : program_(program), forms_(ReadBoardCommandForms(program)),
      range_(program.run.LastConferenceRange.empty() ? std::string(kDefaultRange)
                                                     : program.run.LastConferenceRange)
{
    const ConferenceTables& tables = program.conferences;
    for (size_t i = 0; i < tables.names.size() && i < tables.numbers.size(); ++i) {
        // A conference whose number does not parse is still listed, but its -1 makes numberOf()
        // give none. It can be moved by hand, yet no range matches it and no request names it.
        table_.emplace_back(tables.names[i], ParseWhole(tables.numbers[i]).value_or(-1));
        unselected_.addSorted(tables.names[i]);
    }

    // The groups of the start-up directory, in name order of their files.
    for (const std::string& name : FindMatching(program.startupDir(), "*.grp")) {
        const std::optional<std::vector<std::string>> lines = ReadStartupFileLines(program, name);
        if (!lines) {
            continue;
        }
        // A file that is not of the layout is passed over, and of two groups whose names differ
        // only in case the first one read stays. networks_ is sorted by name while groups_ keeps
        // the order of reading, so the two are matched by name and never by index.
        if (std::optional<GroupFile> group = ParseGroupLines(*lines);
            group && FindEqual(networks_, group->name) < 0) {
            networks_.addSorted(group->name);
            groups_.push_back({ std::move(group->name), std::move(group->entries), name });
        }
    }
    // At least one group must exist, since the code below uses groups_.front(). The default group
    // has no file yet, so saveGroups() will write one for it.
    if (groups_.empty()) {
        const std::string board = BbsIdOf(program.settings.PacketInfo[PacketInfoTexts::packet_id]);
        const std::string name =
            board.empty() ? std::string(kAllGroup) : board.substr(0, kGroupFileNameLimit);
        networks_.addSorted(name);
        groups_.push_back({ name, {}, {} });
        TellWithoutCaption(program, kNoGroupsFound);
    }

    // What the board sends now, where its packet tells; else the first group's conferences.
    if (!forms_.AreaFlags.empty()) {
        // The loop runs over table_ because unselected_ shrinks on the way. A conference without a
        // flag in the packet stays in Unselected.
        for (const auto& [entry, number] : table_) {
            const auto flags = forms_.AreaFlags.find(number);
            if (flags != forms_.AreaFlags.end() && AreaIsSelected(flags->second)) {
                const int at = FindEqual(unselected_, entry);
                if (at >= 0) {
                    RemoveAt(unselected_, at);
                    selected_.addSorted(entry);
                }
            }
        }
    } else {
        for (const std::string& stored : groups_.front().entries) {
            const int at = unselected_.find(stored);
            if (at >= 0) {
                // The entry must be added before RemoveAt, which shifts the indexes so that `at`
                // would name another conference.
                selected_.addSorted(unselected_.at(at));
                RemoveAt(unselected_, at);
            }
        }
    }
    // This is the baseline for requests(), so it must be taken after Selected is filled. Pressing
    // OK without a change then asks for nothing.
    for (const std::string& entry : selected_.entries()) {
        if (const std::optional<int32_t> number = numberOf(entry)) {
            selectedAtOpening_.insert(*number);
        }
    }
    networks_.select(networks_.empty() ? -1 : 0);
    unselected_.select(unselected_.empty() ? -1 : 0);
    selected_.select(selected_.empty() ? -1 : 0);
}

// Compares the entry exactly, case included, since the lists hold the table's own texts.
std::optional<int32_t> ConferencesSetup::numberOf(std::string_view entry) const
{
    for (const auto& [text, number] : table_) {
        if (text == entry && number >= 0) {
            return number;
        }
    }
    return std::nullopt;
}

void ConferencesSetup::move(StringList& from, StringList& to)
{
    if (from.empty()) {
        TellWithoutCaption(program_, kNoMoreItems);
        return;
    }
    const int index = std::max(from.selected(), 0);
    // The text is copied first because RemoveAt replaces the contents of the list it comes from.
    // Without a selection the first entry moves.
    std::string entry(from.at(index));
    RemoveAt(from, index);
    // The selection stays at the same place so that repeated presses walk down the list. After
    // taking index 2 of three entries it falls back to 1, and an emptied list gets -1.
    from.select(from.empty() ? -1 : std::min(index, from.size() - 1));
    to.select(to.addSorted(std::move(entry)));
}

void ConferencesSetup::moveToSelected()
{
    move(unselected_, selected_);
}

void ConferencesSetup::moveToUnselected()
{
    move(selected_, unselected_);
}

void ConferencesSetup::newGroup()
{
    const std::optional<std::string> name = Ask(program_, kNewGroupPrompt, kGroupNameLimit);
    if (!name || name->empty()) {
        return;
    }
    // A name already listed, in any case, selects that group instead of making a second one.
    if (const int at = FindEqual(networks_, *name); at >= 0) {
        networks_.select(at);
        return;
    }
    if (fileTaken(*name, {})) {
        return;
    }
    groups_.push_back({ *name, {}, {} });
    networks_.select(networks_.addSorted(*name));
}

// Two different names can lead to one file: "Tech/Net" and "Tech_Net" both give "Tech_Net.grp",
// and saving one would overwrite the other. `except` leaves out the group being renamed, which may
// keep its own file name.
bool ConferencesSetup::fileTaken(std::string_view name, std::string_view except)
{
    const std::string file = GroupFileName(name);
    const bool taken = std::any_of(groups_.begin(), groups_.end(), [&](const Group& g) {
        return g.name != except && CompareNoCase(GroupFileName(g.name), file) == 0;
    });
    if (taken) {
        program_.ports.prompter.tell(kGroupFileTaken);
    }
    return taken;
}

void ConferencesSetup::renameGroup()
{
    const int index = networks_.selected();
    if (index < 0) {
        return;
    }
    const std::string old(networks_.at(index));
    const std::optional<std::string> name =
        Ask(program_, std::string(kRenameGroupPrompt) + old, kRenameLimit);
    if (!name || name->empty() || FindEqual(networks_, *name) >= 0 || fileTaken(*name, old)) {
        return;
    }
    for (Group& group : groups_) {
        if (group.name == old) {
            group.name = *name;
            if (!group.file.empty()) {
                // The old file is only noted here. Clearing group.file makes saveGroups() write
                // the group under its new name even when it is not the chosen one.
                removedFiles_.push_back(std::exchange(group.file, {}));
            }
        }
    }
    RemoveAt(networks_, index);
    networks_.select(networks_.addSorted(*name));
}

void ConferencesSetup::deleteGroup()
{
    // Keeping one group means that networks_ and groups_ do not become empty through this button.
    if (networks_.size() <= 1) {
        TellWithoutCaption(program_, kLastGroup);
        return;
    }
    const int index = std::max(networks_.selected(), 0);
    const std::string name(networks_.at(index));
    if (!program_.ports.prompter.askOkCancel("Delete group " + name + " ?")) {
        return;
    }
    const auto group =
        std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.name == name; });
    if (group != groups_.end()) {
        if (!group->file.empty()) {
            // The file stays on disk until OK, so closing the dialog any other way keeps the
            // group.
            removedFiles_.push_back(group->file);
        }
        groups_.erase(group);
    }
    RemoveAt(networks_, index);
    networks_.select(std::max(index - 1, 0));
}

void ConferencesSetup::range()
{
    const std::optional<std::string> answer = Ask(program_, kRangePrompt, kRangeLimit);
    if (!answer) {
        return;
    }
    const auto ranges = ParseConferenceRange(*answer);
    if (!ranges) {
        program_.ports.prompter.tell(kBadRange);
        return;
    }
    // Kept for the next opening in this run, whose constructor takes it as the range text. A
    // refused answer changes neither this nor range_.
    program_.run.LastConferenceRange = *answer;
    range_ = *answer;
    const auto inRange = [&](int32_t n) {
        return std::any_of(ranges->begin(), ranges->end(), [n](const std::pair<int32_t, int32_t>& r) {
            return n >= r.first && n <= r.second;
        });
    };
    // unselected_ is being read in this loop, so the entries that stay are gathered aside and
    // assigned afterwards. `last` is the place of the latest entry moved; nothing is inserted
    // after it, so it is still right when selected below.
    std::vector<std::string> stay;
    int last = -1;
    for (const std::string& entry : unselected_.entries()) {
        const std::optional<int32_t> number = numberOf(entry);
        if (number && inRange(*number)) {
            last = selected_.addSorted(entry);
        } else {
            stay.push_back(entry);
        }
    }
    unselected_.assign(std::move(stay));
    unselected_.select(unselected_.empty() ? -1 : 0);
    if (last >= 0) {
        selected_.select(last);
    }
}

void ConferencesSetup::help()
{
    ShowHelpLines(program_, ConferencesHelpLines());
}

// Compares by number what was selected at opening with what is selected now. With 2 and 5 at
// opening and 5 and 9 now, the result is a drop of 2 and an add of 9. A conference moved away and
// back gives nothing.
std::vector<ConferenceRequest> ConferencesSetup::requests() const
{
    std::set<int32_t> now;
    for (const std::string& entry : selected_.entries()) {
        if (const std::optional<int32_t> number = numberOf(entry)) {
            now.insert(*number);
        }
    }
    std::vector<ConferenceRequest> requests;
    for (const auto& [entry, number] : table_) {
        if (number < 0) {
            continue;
        }
        const bool before = selectedAtOpening_.contains(number);
        const bool after = now.contains(number);
        if (before != after) {
            requests.push_back({ after ? RequestKind::add : RequestKind::drop, number, entry });
        }
    }
    std::stable_sort(
        requests.begin(), requests.end(),
        [](const ConferenceRequest& a, const ConferenceRequest& b) { return a.conference < b.conference; });
    return requests;
}

// Stores Selected as the entries of the group chosen in Networks. Removal comes before writing, so
// a file written here cannot be deleted by an old note in removedFiles_.
void ConferencesSetup::saveGroups()
{
    const fs::path dir = program_.startupDir();
    const std::string chosen(networks_.selected() >= 0 ? networks_.at(networks_.selected())
                                                       : std::string_view());
    for (const std::string& file : removedFiles_) {
        // A file that a group keeps under its new name is rewritten below, never removed first.
        const bool kept = std::any_of(groups_.begin(), groups_.end(), [&](const Group& g) {
            return CompareNoCase(g.file.empty() ? GroupFileName(g.name) : g.file, file) == 0;
        });
        if (!kept) {
            std::error_code ec;
            // The error code is ignored: a file that cannot be removed does not stop the groups
            // from being saved.
            fs::remove(dir / file, ec);
        }
    }
    removedFiles_.clear();
    for (Group& group : groups_) {
        const bool isChosen = group.name == chosen;
        if (isChosen) {
            group.entries = selected_.entries();
        }
        if (!isChosen && !group.file.empty()) {
            continue; // its file holds it as it was read
        }
        // A group read from a file keeps that file's name, even where GroupFileName() would make
        // another. Only new and renamed groups get a derived one.
        const std::string file = group.file.empty() ? GroupFileName(group.name) : group.file;
        WriteFileLines(StartupFilePath(program_, file), GroupLines(group.name, group.entries));
        group.file = file;
    }
}

void ConferencesSetup::ok()
{
    // Set before the early returns below, so declining to send still counts as accepted and the
    // groups are still saved.
    accepted_ = true;
    saveGroups();

    const std::vector<ConferenceRequest> all = requests();
    if (all.empty()) {
        return;
    }
    std::string list;
    bool any = false;
    for (const ConferenceRequest& request : all) {
        // The board may take one kind of request and not the other, so only the kinds it has a
        // form for are shown. The message that it takes none appears when no request is left to
        // show.
        const RequestForm form = FormOf(forms_, request.kind);
        if (form == RequestForm::none) {
            continue;
        }
        any = true;
        list += "\r\n" + std::string(request.kind == RequestKind::add ? "ADD " : "DROP ") + request.entry;
    }
    if (!any) {
        program_.ports.prompter.tell(kNoRequestsThisWay);
        return;
    }
    if (!program_.ports.prompter.askYesNo(
            "Inkwagon will send these requests to the board with your next reply "
            "packet:" +
            list + "\r\n\r\nSend them?")) {
        return;
    }
    WriteConferenceRequests(program_, forms_, all);
}

void OpenConferenceSelection(Program& program)
{
    PlaySoundFile(program, kConferencesOpeningSound);
    // The constructor may already show the message about missing groups, before the dialog runs.
    // The model ends with this call, and edits that ok() did not save end with it.
    ConferencesSetup setup(program);
    program.ports.dialogs.run(program, setup);
}

} // namespace iw
