#pragma once
// How inkwagon-tool prints records and control files: one JSON object per line, its texts
// decoded from code page 437 by the standard IBM437 table (control bytes stay control
// characters, escaped), so that scripts can read the output with any JSON reader.

#include "program/CurrentHeader.h"
#include "startup/ControlFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace iw {

/// `utf8` as a JSON string with its quotes: '"' and '\' escaped with a backslash, every
/// control character (U+0000-U+001F, U+007F) as \u00xx; all else as it stands.
std::string JsonString(std::string_view utf8);

/// Bytes of code page 437 as printed: without trailing blanks, decoded by the standard IBM437
/// table (Ibm437ToUtf8).
std::string PrintedText(std::string_view bytes);

/// A header field as printed: cut at its first zero byte, then PrintedText.
std::string PrintedField(std::string_view headerBlock, HeaderField field);

/// The line `list` prints for the record whose header block `headerBlock` lies at `offset`:
/// {"offset": N, "blocks": N, "conference": N, "status": "...", "number": "...", "date": "...",
/// "time": "...", "to": "...", "from": "...", "subject": "...", "reference": "..."}, without a
/// line end. blocks is ParseBlockCount, conference ParseConference.
std::string RecordJson(int64_t offset, std::string_view headerBlock);

/// The object `info` prints for a control file, on one line without a line end: the nine
/// packet info texts under their labels ("BBS Name" ... "Conferences") as the control file
/// keeps them, "bbsid" (BbsIdOf the packet id), and "conferences": [{"number": "...",
/// "name": "..."}, ...] in file order, the name being the name line without trailing blanks.
std::string ControlFileJson(const ControlFileContents& contents);

} // namespace iw
