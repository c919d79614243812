#pragma once
// What inkwagon-tool adds for the packets of current boards: the extras of each record read from
// the side files beside its message file (as the program reads them), the extra keys of `list`,
// the text of `show` as the reader shows it, and the mbox file of `export`.

#include "program/MessageExtras.h"
#include "store/PacketExtras.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// A message file's records with their extras.
struct ExtrasRecords {
    std::string headersText; ///< the headers side file's text ("" for none)
    ExtrasBuild build;
    bool any = false;             ///< a side file was there: list adds its keys
    std::vector<int64_t> offsets; ///< every record, in file order
    std::vector<int64_t> parents; ///< parallel: the offset each answers, or -1
};

/// Reads the side files beside `messagesFile`: HEADERS.DAT and VOTING.DAT beside a MESSAGES.DAT,
/// FOLDER.HDR beside a folder database FOLDER.DB; and walks it for the records and their
/// threads. Throws FatalFileError.
ExtrasRecords ReadExtrasRecords(const std::filesystem::path& messagesFile);

/// The extras of the record at `offset` with body `body` (QWKE lines taken in).
MessageExtras RecordExtras(const ExtrasRecords& records, int64_t offset, std::string_view body);

/// A field of the message's own encoding as UTF-8: decoded from code page 437, or for a UTF-8
/// message its bytes with every malformed sequence as U+FFFD.
std::string FieldUtf8(const MessageExtras& extras, std::string_view bytes);

/// The keys `list` adds for a record (without the braces, each beginning with ", "): the whole
/// fields, ids, utf8 and when_written where the extras give them, then kind and parent.
std::string ExtrasJsonMembers(const MessageExtras& extras, int64_t parent);

/// The lines `show` prints of the text shown (ShownBody's bytes), each ending with LF, in UTF-8.
std::string ShownTextUtf8(const MessageExtras& extras, std::string_view shown, bool& hadZeroBytes);

/// One message of an mbox file (its "From " line first, a blank line after it): RFC 5322
/// headers from the whole fields (non-ASCII words in RFC 2047 form), Message-ID and In-Reply-To
/// as the packet gives them, Date from WhenWritten (else the header's date and time), the body
/// in UTF-8 with LF line ends and "From " lines quoted.
std::string MboxMessage(std::string_view headerBlock, const MessageExtras& extras, std::string_view textUtf8);

} // namespace iw
