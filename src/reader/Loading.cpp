#include "reader/Loading.h"

#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/StringList.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "store/DatabaseFiles.h"

#include <algorithm>
#include <string>

namespace iw {

namespace {

/// Only this much of a database list entry decides the database.
constexpr size_t kDatabaseEntryWidth = 25;

/// The conference list's entry for the conference name `name`: the one equal to it, letters
/// compared without regard to case (the names are whole, so a name that begins another one is
/// not that one); -1 for none.
int FindConference(const StringList& list, std::string_view name)
{
    for (int i = 0; i < list.size(); ++i) {
        if (CompareNoCase(list.at(i), name) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

void ClearMessageLists(Program& program)
{
    MessageLists& lists = program.lists;
    lists.ConferenceList.clear();
    lists.MessageList.clear();
    lists.ConferenceOffsetList.clear();
    lists.OffsetList.clear();
    lists.AddressedToUser.clear();
    lists.PersonalList.clear();
    lists.Loaded.reset();
    program.settings.MessagePosition = 1;
    program.run.MessageCount = 0;
    program.run.PersonalCount = 0;
    program.run.ToAllCount = 0;
    program.run.ReadingList = ReadingListKind::all;
}

void ChooseDatabase(Program& program, int index)
{
    ChooseDatabaseAt(program, index, 0);
}

void ChooseDatabaseAt(Program& program, int index, int32_t position)
{
    const StringList& list = program.lists.DatabaseList;
    if (index < 0 || index >= list.size()) {
        return;
    }
    DatabaseRef chosen = DatabaseRef::OfListEntry(list.at(index).substr(0, kDatabaseEntryWidth));
    if (chosen.kind() == DatabaseType::outbox) {
        // The OUTBOX of the board that sending and exit write for.
        const BbsIdReading board = CurrentBbsId(program);
        if (!board.usable()) {
            program.ports.prompter.tell(board.problem);
            SelectCurrentDatabase(program); // the current database stays
            return;
        }
        chosen = DatabaseRef::Outbox(*board.id);
    }
    chosen.storeInto(program.settings);
    program.run.DatabaseListIndex = index;

    ClearMessageLists(program);
    program.ports.messageArea.setText("");
    LoadCurrentDatabase(program);
    if (position > 0 && position <= program.run.MessageCount) {
        program.settings.MessagePosition = position;
        program.run.ReadingList = ReadingListKind::all;
    }
    if (program.run.MessageCount > 0) {
        ShowMessage(program);
    } else {
        program.ports.prompter.tell(kNoMessagesYet);
    }
}

int FindOffsetPosition(const std::vector<int64_t>& offsets, int64_t offset)
{
    // A load appends offsets in file order, so they rise: halve the range first. A list made
    // otherwise, where that misses, is searched from the top.
    size_t low = 0;
    size_t high = offsets.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (offsets[middle] < offset) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < offsets.size() && offsets[low] == offset) {
        return static_cast<int>(low);
    }
    const auto found = std::find(offsets.begin(), offsets.end(), offset);
    return found == offsets.end() ? -1 : static_cast<int>(found - offsets.begin());
}

void SyncLists(Program& program)
{
    MessageLists& lists = program.lists;
    const int32_t position = program.settings.MessagePosition;

    // 1-2. The message list's entry of the message shown.
    if (program.run.ReadingList == ReadingListKind::all) {
        lists.MessageList.select(position - 1);
    } else {
        const std::vector<int64_t>& offsets = ReadingOffsets(lists, program.run.ReadingList);
        int entry = -1;
        if (position >= 1 && static_cast<size_t>(position) <= offsets.size()) {
            entry = FindOffsetPosition(lists.OffsetList, offsets[static_cast<size_t>(position - 1)]);
        }
        lists.MessageList.select(entry);
    }

    // 3. Its conference.
    lists.ConferenceList.select(
        FindConference(lists.ConferenceList, program.conferences.NameOf(program.run.CurrentConference)));
}

} // namespace iw
