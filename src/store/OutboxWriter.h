#pragma once
// The outbox writer: the message in hand (the current header, CurrentConference and the message
// area's text) as one QWK record appended to the OUTBOX or to a folder database.
//
// The record is stamped with the clock's date and time. Its body is every line of the message
// area but the last (the empty line after the final line break), each ended by LineEnd, then
// blanks to the end of its last block. The record is built whole in memory and appended with one
// synced write, so a file never holds part of a record. A failure to write is told to the user
// in plain words and leaves the file as it was and the message area untouched: it is not a
// fatal error, and the text the user wrote is not lost. The writer asks nothing and never
// changes the message area.

#include "store/ReplyExtras.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace iw {

struct Program;
struct CurrentHeader;

/// Shown, after "ohgodamn.wav", when a file is not a whole number of blocks after an append.
inline constexpr std::string_view kBadOutboxSizeMessage = "Error! Generated outbox file is not a valid size!";

/// Whether a reply can be written now: a board is known whose id can name the reply file (see
/// CurrentBbsId). Shows nothing: the send path asks it before it asks the user anything.
bool CanWriteReplies(const Program& program);

/// Why no reply can be written now, as the message to show; empty when one can.
std::string WhyRepliesCannotBeWritten(const Program& program);

/// Appends the message in hand to the OUTBOX, WORK/<BBSID>.MSG, which is first created with its
/// first block (CreateReplyFile) when the WORK directory holds no such file. Refused, with the
/// reason told, when no usable board id is known; a reply file created here is removed again
/// when the record cannot be written. Returns whether the record was written.
bool WriteToOutbox(Program& program);

/// WriteToOutbox for a board that reads more than the record: the record is written as above
/// (its body as UTF-8 with LF line ends when extras.Utf8, after the QWKE To:/Subject: lines when
/// extras.QwkeLines and a whole field is longer than 25), and then `extras`, with the record's
/// own Message-ID (MessageIdFor), go into the OUTBOX's side file (ReplyExtras.h) through the
/// safe-write path. The whole fields and the body come as code page 437 bytes; the writer makes
/// them UTF-8 when extras.Utf8. When the side file cannot be written the record stays and the
/// user is told that the board gets it with its 25-character fields.
bool WriteToOutbox(Program& program, const ReplyExtras& extras);

/// Appends a vote to the OUTBOX: `header` with status V, the current conference and one block
/// (no body), its VOTING.DAT keys in the side file as WriteToOutbox keeps them. Does not change
/// the current header. Returns whether the record was written.
bool WriteVoteToOutbox(Program& program, const CurrentHeader& header, const ReplyExtras& extras);

/// Appends a record of `header` in the conference `conference` whose body is the CR LF
/// text `text` to the OUTBOX, as WriteToOutbox appends the message in hand: stamped with the
/// clock, created with its first block when missing, refused with the reason when no usable
/// board id is known, a failure told in plain words. The current header and the message area
/// are left as they are. Returns whether the record was written.
bool WriteRecordToOutbox(Program& program, const CurrentHeader& header, int32_t conference,
                         std::string_view text);

/// Appends the whole record `bytes` (header block and body as another file held them) to the
/// existing file `file` with one step, so that the file holds all of it or none. Throws
/// FatalFileError, leaving the file as it was.
void AppendRecordBytes(const std::filesystem::path& file, std::string_view bytes);

/// Appends the message in hand to the folder database `fileName` of the start-up directory,
/// which is first created (CreateDatabase, its name block holding `fileName`) when it is not
/// there. Returns whether the record was written; a file created here is removed again when it
/// was not.
bool AppendMessageToDatabase(Program& program, std::string_view fileName);

/// Appends the message in hand as one record to the existing file `file`. Afterwards the current
/// header's block_count is the one written ("2     ") and its net_tag a blank. A file whose
/// length is then not a whole number of blocks (damaged before) is reported with "ohgodamn.wav"
/// and kBadOutboxSizeMessage, and kept as it is. When the record cannot be written the user is
/// told why, the file and the current header are as they were, and the result is false.
bool AppendRecord(Program& program, const std::filesystem::path& file);

} // namespace iw
