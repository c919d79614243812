#pragma once
// The QWK message record: one 128-byte header block of fourteen fixed-width fields, followed by
// (block count - 1) body blocks whose text lines each end with the byte 0xE3. Every function
// here works on bytes in memory; none touches a file.

#include "program/CurrentHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// Files of records are read and written in whole blocks; every record starts at a multiple.
inline constexpr size_t kBlockSize = 128;
/// Ends every text line of a body; there are no CR or LF bytes in a body.
inline constexpr char LineEnd = '\xE3';
/// The most blocks a record written by this program may take (its body is written from the
/// message area). Readers do not apply it: boards send records of several hundred blocks.
inline constexpr int32_t MaxBlocks = 150;

// The header block's fields: offset from the start of the block and width in bytes.
inline constexpr size_t kStatusOffset = 0, kStatusWidth = 1;                 ///< one character
inline constexpr size_t kNumberOffset = 1, kNumberWidth = 7;                 ///< decimal text
inline constexpr size_t kDateOffset = 8, kDateWidth = 8;                     ///< MM-DD-YY
inline constexpr size_t kTimeOffset = 16, kTimeWidth = 5;                    ///< HH:MM
inline constexpr size_t kToOffset = 21, kToWidth = 25;                       ///< blank-padded text
inline constexpr size_t kFromOffset = 46, kFromWidth = 25;                   ///< blank-padded text
inline constexpr size_t kSubjectOffset = 71, kSubjectWidth = 25;             ///< blank-padded text
inline constexpr size_t kPasswordOffset = 96, kPasswordWidth = 12;           ///< carried through
inline constexpr size_t kReferenceOffset = 108, kReferenceWidth = 8;         ///< decimal text
inline constexpr size_t kBlockCountOffset = 116, kBlockCountWidth = 6;       ///< decimal text
inline constexpr size_t kActiveFlagOffset = 122, kActiveFlagWidth = 1;       ///< carried through
inline constexpr size_t kConferenceOffset = 123, kConferenceWidth = 2;       ///< little-endian word
inline constexpr size_t kLogicalNumberOffset = 125, kLogicalNumberWidth = 2; ///< carried through
inline constexpr size_t kNetTagOffset = 127, kNetTagWidth = 1;               ///< written as a blank

struct FieldPlace {
    size_t offset;
    size_t width;
};

/// The place of each header field, indexed by HeaderField.
inline constexpr std::array<FieldPlace, kHeaderFieldCount> kHeaderFields { {
    { kStatusOffset, kStatusWidth },
    { kNumberOffset, kNumberWidth },
    { kDateOffset, kDateWidth },
    { kTimeOffset, kTimeWidth },
    { kToOffset, kToWidth },
    { kFromOffset, kFromWidth },
    { kSubjectOffset, kSubjectWidth },
    { kPasswordOffset, kPasswordWidth },
    { kReferenceOffset, kReferenceWidth },
    { kBlockCountOffset, kBlockCountWidth },
    { kActiveFlagOffset, kActiveFlagWidth },
    { kConferenceOffset, kConferenceWidth },
    { kLogicalNumberOffset, kLogicalNumberWidth },
    { kNetTagOffset, kNetTagWidth },
} };

inline constexpr FieldPlace PlaceOf(HeaderField field)
{
    return kHeaderFields[static_cast<size_t>(field)];
}

/// The bytes of one field of a header block, at its full width with its blanks, cut at its
/// first zero byte. `block` must hold at least kBlockSize bytes.
std::string ReadHeaderField(std::string_view block, HeaderField field);

/// Copies all fourteen fields of a header block into `header` (each cut at its first zero
/// byte) and sets its block_count (ParseBlockCount) and conference (ParseConference).
void SplitHeader(std::string_view block, CurrentHeader& header);

/// Copies only to, from, subject and the block_count text, and sets the block_count number;
/// the other fields of `header`, and its conference, are left as they are. For scanning a file.
void SplitListFields(std::string_view block, CurrentHeader& header);

/// The block count of a header block, read as a whole number: the longest prefix of the
/// field (6 characters down to 1, ending early at a zero byte) that reads as a signed integer:
/// leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits, up to the
/// prefix's end. 0 when no prefix reads. So "12    ", "    12", "000012" and "12AB  " give 12.
int32_t ParseBlockCount(std::string_view block);

/// The conference number: byte 123 + 256 x byte 124, both unsigned.
int32_t ParseConference(std::string_view block);

/// Whether a header block at `offset` with `block_count` is a record of a file of `file_size`
/// bytes: at least one block, and the header and its (block_count - 1) body blocks lie wholly
/// inside the file. The one validity test of every reader of records; anything else is a
/// damaged block, passed over one block at a time.
bool IsRecordAt(int32_t block_count, int64_t offset, int64_t file_size);

/// The status text the header panel shows for a status field: "-" gives "Public, Read", "+"
/// "Private, Unread", "*" "Private, Read" (looked for in that order), anything else "Public, Unread".
std::string_view StatusText(std::string_view status);

/// MM-DD-YY, always 8 characters (1994-03-07 gives "03-07-94").
std::string FormatQwkDate(int year, int month, int day);

/// HH:MM on the 24-hour clock, always 5 characters (9:05 gives "09:05").
std::string FormatQwkTime(int hour, int minute);

/// The text lines of a body: the runs of bytes before each LineEnd, without it. The bytes after
/// the last LineEnd are fill and are dropped; a body without any LineEnd has no lines.
std::vector<std::string_view> SplitBodyLines(std::string_view body);

/// A header block made from `header`: each text field at its offset, left-aligned, cut at its
/// width and completed with `fill` (blanks by default); the conference field is
/// header.conference as a little-endian word (its low 16 bits), whatever the conference text
/// holds. The block_count field is written from its text, so the caller sets that text first.
std::string BuildHeaderBlock(const CurrentHeader& header, char fill = ' ');

} // namespace iw
