#pragma once
// Emptying and filling the message lists.

namespace iw {

struct Program;

/// Empties the conference, message, conference offset, offset and personal lists; position 1,
/// counts 0, reading list 0 (all).
void ClearMessageLists(Program& program);

/// After a message has been shown: selects it in the message list and its conference
/// (RunState CurrentConferenceName) in the conference list.
void SyncLists(Program& program);

} // namespace iw
