#pragma once
// The file of the Setup System options, iw.opt in the start-up directory: one record of 128
// bytes, each option one byte at its offset, the rest zeros. It is read at set-up after iw.cfg
// and written at exit beside it, and only once the options differ from their defaults (or the
// file is there already), so a user who never changes them never gets the file.

#include "program/SystemOptions.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kOptionsFileName = "iw.opt";
inline constexpr size_t kOptionsFileSize = 128;

namespace opt {
inline constexpr size_t kVersion = 0;          // 1: the layout's version, 1
inline constexpr size_t kAskOpenQwk = 1;       // 1: flag, ask before opening the packets found
inline constexpr size_t kAskKeepRep = 2;       // 1: flag, ask before keeping a reply packet found
inline constexpr size_t kAskArcOutbox = 3;     // 1: flag, ask before making the reply packet
inline constexpr size_t kAskKeepInbox = 4;     // 1: flag, ask before keeping the unpacked packet
inline constexpr size_t kButtonBar = 5;        // 1: 0 left, 1 right, 2 hidden
inline constexpr size_t kLists = 6;            // 1: 0 top, 1 bottom, 2 hidden
inline constexpr size_t kTaglineSeparator = 7; // 1: the separator's byte
inline constexpr size_t kShowTearline = 8;     // 1: flag
inline constexpr size_t kQuoteCharacter = 9;   // 1: the quote character's byte
inline constexpr size_t kLeftMargin = 10;      // 1: column
inline constexpr size_t kRightMargin = 11;     // 1: column
inline constexpr uint8_t kLayoutVersion = 1;
} // namespace opt

/// The 128-byte image of `options`.
std::string EncodeOptionsFile(const SystemOptions& options);
/// The options an image holds. The bytes are not trusted: an image of another size or version
/// gives the defaults, a place outside its range gives its default, margins that do not leave
/// the left one before the right one give the default margins, and any non-zero flag is on.
SystemOptions DecodeOptionsFile(std::string_view bytes);

/// Reads iw.opt of the start-up directory over the program's options; a missing file leaves
/// the defaults. Throws FatalFileError when a file that is there cannot be read.
void LoadOptions(Program& program);
/// Writes iw.opt through WriteFileAtomically, when the options differ from their defaults or
/// the file exists. Throws FatalFileError.
void SaveOptions(const Program& program);

} // namespace iw
