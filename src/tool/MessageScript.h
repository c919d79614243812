#pragma once
// Message scripts: plain UTF-8 text files from which inkwagon-tool makes folder databases and
// packets, so that sample data is kept as readable text and never as opaque binaries.
//
// A script is a run of messages separated by lines holding only "%%". Each message is a block
// of header lines ("Key: value"), an empty line, then the body, one text line per line:
//
//   To: JOHN Q PUBLIC
//   From: SYSOP
//   Subject: Welcome aboard
//   Conf: 4001
//
//   Hello and welcome!
//   %%
//
// Keys (letters in any case): To, From, Subject (at most 25 characters each; To defaults to
// ALL, From to SYSOP), Conf (the conference number, 0 to 65535, default 0), Status (one
// character, default blank), Number (7), Date (8, MM-DD-YY) and Time (5, HH:MM) (default: the
// time of making), Reference (8), and Blocks (at most 6 characters, written into the block
// count field instead of the real count: for damaged test records). Lines beginning with "#"
// among the header lines are comments. Empty lines at the end of a body are dropped.
//
// Text is UTF-8 and is written in code page 437: box and block characters, accented letters
// and the glyphs of the PC character set all have their bytes, and "^[" stands for the escape
// character of ANSI colour sequences. The character for byte 0xE3 (Greek small pi) cannot be
// part of a body, since that byte ends its lines.

#include "platform/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// One message of a script, its texts already in code page 437.
struct ScriptMessage {
    std::string to = "ALL";
    std::string from = "SYSOP";
    std::string subject;
    int32_t conference = 0;
    std::string status = " ";
    std::optional<std::string> number;
    std::optional<std::string> date;
    std::optional<std::string> time;
    std::string reference;
    std::optional<std::string> blockCountText;
    std::vector<std::string> lines;
    int sourceLine = 0; ///< where its header begins in the script, from 1
};

struct ScriptParse {
    std::vector<ScriptMessage> messages;
    /// Empty when the whole script was read; otherwise "line N: what is wrong".
    std::string error;
};

/// Reads a whole script. Stops at the first fault, which `error` describes.
ScriptParse ParseMessageScript(std::string_view text);

/// A UTF-8 text in code page 437 bytes, "^[" giving the escape character; no value when the
/// text is not UTF-8 or holds a character that code page 437 lacks.
std::optional<std::string> SourceTextToCp437(std::string_view text);

/// A UTF-8 text file as a packet's text file: code page 437 as SourceTextToCp437, every line
/// ended by CR LF (a line already ending with CR LF keeps it). No value as SourceTextToCp437.
std::optional<std::string> SourceFileToCp437(std::string_view text);

/// The body of a record for `lines`: each line and the byte 0xE3, then blanks to the end of
/// the last block (none when the text fills it).
std::string BuildBody(const std::vector<std::string>& lines);

/// What the records of a file are numbered by, when a message gives no Number.
enum class Numbering {
    ordinal,    ///< 1, 2, 3, ... in file order, as a board numbers the messages of a packet
    conference, ///< the conference number, as this program's own writer does
};

/// A file of records: the first block (`firstBlockText` completed with blanks to 128 bytes, or
/// its first 128), then one record per message. Messages without a date or time get `now`.
/// No value, and `error` set, when a body needs more blocks than the block count field holds.
std::optional<std::string> BuildRecordFile(std::string_view firstBlockText,
                                           const std::vector<ScriptMessage>& messages, Numbering numbering,
                                           const LocalTime& now, std::string& error);

} // namespace iw
