#pragma once
// Emptying the message lists, choosing a database in the database list, and keeping the shown
// lists in step with the message shown. The walk that fills the lists is LoadDatabase.h.

#include <cstdint>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kNoMessagesYet = "That database has no messages yet!!";

/// Empties the conference, message, conference offset, offset and personal lists; position 1,
/// counts 0, reading list 0 (all).
void ClearMessageLists(Program& program);

/// The user chose entry `index` of the database list. Its text (its first 25 characters)
/// decides the database (DatabaseRef::OfListEntry): "INBOX" is MESSAGES.DAT, "OUTBOX" the reply
/// file of the current board (CurrentBbsId, as sending names it), any other the folder database
/// named from the text. Then the lists are emptied, the message area too, the database is
/// loaded, and the message at MessagePosition is shown, or the user is told kNoMessagesYet.
/// The OUTBOX of no usable board is refused with the reason, and the current database stays.
/// Nothing happens for an index outside the list.
void ChooseDatabase(Program& program, int index);
/// ChooseDatabase, showing the message at `position` (from 1) of all its messages instead when
/// the database loaded holds that many.
void ChooseDatabaseAt(Program& program, int index, int32_t position);

/// After a message has been shown: selects its entry in the message list (through its offset
/// when reading the personal or to-ALL list) and its conference in the conference list.
void SyncLists(Program& program);

/// The position of `offset` in `offsets` (an offset list, in file order), or -1.
int FindOffsetPosition(const std::vector<int64_t>& offsets, int64_t offset);

} // namespace iw
