/*
 * Moves the reader through a loaded database by changing two shared values, ReadingList and
 * MessagePosition, and then calling ShowMessage, which reads them. LoadCurrentDatabase fills the
 * lists and picks the starting list and position but shows nothing itself. The personal and to-ALL
 * lists hold offsets copied from OffsetList, so the same position means a different message in
 * each list. Whatever changes the list must therefore set a matching position before showing.
 */
#include "reader/Navigation.h"

#include "program/CommandIds.h"

#include "program/CommandIds.h"
#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "reader/Loading.h"
#include "reader/MessageView.h"
#include "store/LoadDatabase.h"

#include <algorithm>
#include <string>

namespace iw {

namespace {

/// Starts reading along `kind` at its first message when `count` is above 0; else tells `refusal`.
void StartReading(Program& program, ReadingListKind kind, int32_t count, std::string_view refusal)
{
    // Checked before anything is changed, so a refusal leaves the current list and position as
    // they were.
    if (count <= 0) {
        program.ports.prompter.tell(refusal);
        return;
    }
    program.run.ReadingList = kind;
    program.settings.MessagePosition = 1;
    ShowMessage(program);
}

/// Shows all messages from position `position`.
void ShowWithinAll(Program& program, int32_t position)
{
    // Entries picked in the message or conference list are counted among all messages, so the list
    // has to be switched along with the position.
    program.run.ReadingList = ReadingListKind::all;
    program.settings.MessagePosition = position;
    ShowMessage(program);
}

} // namespace

// The order matters: the load supplies what BuildPersonalLists reads, its counts decide the
// reading list, and that list's length bounds the position.
void LoadCurrentDatabase(Program& program)
{
    RunState& run = program.run;
    // 1-3.
    LoadDatabase(program);
    program.ports.window.redraw();
    BuildPersonalLists(program);

    // 4. The personal mail first, then the mail to ALL; a folder is read as all messages.
    if (run.PersonalCount > 0) {
        run.ReadingList = ReadingListKind::personal;
    } else if (run.ToAllCount > 0) {
        run.ReadingList = ReadingListKind::to_all;
    } else {
        run.ReadingList = ReadingListKind::all;
    }
    // Overrides the choice above, but the personal and to-ALL lists stay built, so their commands
    // still work in a folder.
    if (program.settings.DatabaseKind == DatabaseType::folder) {
        run.ReadingList = ReadingListKind::all;
    }

    // 5. A position kept from before that the list does not reach (or a damaged one below 1).
    int32_t& position = program.settings.MessagePosition;
    // A kept position 40 with 3 personal messages becomes 1. An empty list also gives 1, never 0.
    if (position > ReadingListLength(program) || position < 1) {
        position = 1;
    }
}

void BuildPersonalLists(Program& program)
{
    MessageLists& lists = program.lists;
    RunState& run = program.run;
    // Index k must be valid in both lists, so the shorter one sets the limit.
    const size_t count = std::min(lists.OffsetList.size(), static_cast<size_t>(lists.MessageList.size()));

    // 1. Personal: the load's finding for each record, from its full to and subject fields.
    lists.PersonalList.clear();
    run.PersonalCount = 0;
    // Records beyond the end of AddressedToUser count as not personal.
    for (size_t k = 0; k < count && k < lists.AddressedToUser.size(); ++k) {
        if (lists.AddressedToUser[k]) {
            lists.PersonalList.push_back(lists.OffsetList[k]);
            ++run.PersonalCount;
        }
    }

    // 2. To ALL: " ALL " in the short to name or the subject, both after the first ">".
    lists.ToAllList.clear();
    run.ToAllCount = 0;
    for (size_t k = 0; k < count; ++k) {
        const std::string_view entry = lists.MessageList.at(static_cast<int>(k));
        const size_t arrow = entry.find('>');
        // The blanks and capitals are part of the match: "JOE > ALL  Hello" is found from the
        // blank after the arrow, while "ALL > JOE  Hello" is not.
        if (arrow != std::string_view::npos && entry.find(" ALL ", arrow) != std::string_view::npos) {
            lists.ToAllList.push_back(lists.OffsetList[k]);
            ++run.ToAllCount;
        }
    }
}

void ReadPersonalMessages(Program& program)
{
    StartReading(program, ReadingListKind::personal, program.run.PersonalCount, kNoPersonalMail);
}

void ReadMessagesToAll(Program& program)
{
    StartReading(program, ReadingListKind::to_all, program.run.ToAllCount, kNoMailToAll);
}

void ReadAllMessages(Program& program)
{
    StartReading(program, ReadingListKind::all, program.run.MessageCount, kNoMessagesToShow);
}

void ShowFirstMessage(Program& program)
{
    if (program.run.MessageCount <= 0) {
        program.ports.prompter.tell(kNoMessagesToShow);
        return;
    }
    program.settings.MessagePosition = 1;
    ShowMessage(program);
}

void ShowLastMessage(Program& program)
{
    if (program.run.MessageCount <= 0) {
        program.ports.prompter.tell(kNoMessagesToShow);
        return;
    }
    // The last position is that of the list being read: with 120 messages, 7 of them personal,
    // reading the personal list goes to 7.
    program.settings.MessagePosition = ReadingListLength(program);
    ShowMessage(program);
}

void ShowNextMessage(Program& program)
{
    int32_t& position = program.settings.MessagePosition;
    if (position < ReadingListLength(program)) {
        ++position;
        ShowMessage(program);
        return;
    }
    // Kept because ReadingList is overwritten before the closing text is chosen by it.
    const ReadingListKind kind = program.run.ReadingList;
    if (kind == ReadingListKind::all) {
        PlaySoundFile(program, kEndOfListSound);
        return;
    }
    // The end of the personal or to-ALL list: on with the first of all messages.
    program.run.ReadingList = ReadingListKind::all;
    position = 1;
    PlaySoundFile(program, kEndOfListSound);
    program.ports.prompter.tell(kind == ReadingListKind::personal ? kEndOfPersonal : kEndOfMailToAll);
    ShowMessage(program);
}

void ShowPreviousMessage(Program& program)
{
    int32_t& position = program.settings.MessagePosition;
    if (position > 1) {
        --position;
        ShowMessage(program);
        return;
    }
    PlaySoundFile(program, kEndOfListSound);
}

void ChooseMessageEntry(Program& program, int index)
{
    if (index < 0 || index >= program.lists.MessageList.size()) {
        return;
    }
    // List entries count from 0, positions from 1.
    ShowWithinAll(program, index + 1);
}

void ChooseConferenceEntry(Program& program, int index)
{
    const MessageLists& lists = program.lists;
    if (index < 0 || static_cast<size_t>(index) >= lists.ConferenceOffsetList.size()) {
        return;
    }
    // The conference's stored offset is turned back into a place among all messages: found at
    // index 4 of OffsetList, it is shown as position 5. An offset not found there changes nothing.
    const int entry =
        FindOffsetPosition(lists.OffsetList, lists.ConferenceOffsetList[static_cast<size_t>(index)]);
    if (entry < 0) {
        return;
    }
    ShowWithinAll(program, entry + 1);
}

void OpenListDropDown(Program& program, int command)
{
    switch (command) {
    case command::MessageListBox:
        program.ports.window.openDropDown(control::MessageList);
        break;
    case command::ConferenceListBox:
        program.ports.window.openDropDown(control::ConferenceList);
        break;
    case command::DatabaseListBox:
        program.ports.window.openDropDown(control::DatabaseList);
        break;
    default:
        break;
    }
}

} // namespace iw
