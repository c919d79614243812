/*
 * Turns the reading list kind and the position kept in the settings into a message's header
 * offset, using the lists and counts held in the program context.
 */
#include "program/MessageLists.h"

#include "program/Program.h"

namespace iw {

const std::vector<int64_t>& ReadingOffsets(const MessageLists& lists, ReadingListKind kind)
{
    switch (kind) {
    case ReadingListKind::personal:
        return lists.PersonalList;
    case ReadingListKind::to_all:
        return lists.ToAllList;
    case ReadingListKind::all:
        break;
    }
    return lists.OffsetList;
}

int32_t ReadingListLength(const Program& program)
{
    // Reads the run state's counters, not the vectors' sizes, which ShownMessageOffset checks
    // against.
    switch (program.run.ReadingList) {
    case ReadingListKind::personal:
        return program.run.PersonalCount;
    case ReadingListKind::to_all:
        return program.run.ToAllCount;
    case ReadingListKind::all:
        break;
    }
    return program.run.MessageCount;
}

std::optional<int64_t> ShownMessageOffset(const Program& program)
{
    const std::vector<int64_t>& offsets = ReadingOffsets(program.lists, program.run.ReadingList);
    const int position = program.settings.MessagePosition;
    // Position 0 would pass the size test and then index outside the vector, so it is refused
    // first; with 3 offsets, positions 1 to 3 read indexes 0 to 2.
    if (position < 1 || static_cast<size_t>(position) > offsets.size()) {
        return std::nullopt;
    }
    return offsets[static_cast<size_t>(position - 1)];
}

} // namespace iw
