#pragma once
// Finishing the message in the editor and appending it to the OUTBOX, undone when the write fails.

namespace iw {

struct Program;
struct ReplyExtras;

/// Finishes the message in the editor (AppendTearline) and appends it to the OUTBOX
/// (WriteToOutbox). When the write fails (the user has been told why), the tearline and tagline
/// line are taken off again, so that the editor holds the text as before and a later try does not
/// finish it twice. With `extras` the record is written with them (WriteToOutbox). Returns
/// whether the record was written.
bool FinishAndWriteToOutbox(Program& program, const ReplyExtras* extras = nullptr);

} // namespace iw
