/*
 * Empties lists that a load fills and resets the reading state with them; DatabaseList, the main
 * window's own list, is left as it is.
 */
#include "store/Loading.h"

#include "shell/Program.h"

namespace iw {

void ClearMessageLists(Program& program)
{
    MessageLists& lists = program.lists;
    lists.ConferenceList.clear();
    lists.MessageList.clear();
    lists.ConferenceOffsetList.clear();
    lists.OffsetList.clear();
    lists.PersonalList.clear();
    program.settings.MessagePosition = 1;
    program.run.MessageCount = 0;
    program.run.PersonalCount = 0;
    program.run.ToAllCount = 0;
    program.run.ReadingList = ReadingListKind::all;
}

} // namespace iw
