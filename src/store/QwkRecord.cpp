/*
 * Turns 128-byte header blocks into CurrentHeader fields and back, tests where records may lie,
 * and cuts bodies into lines. Readers and BuildHeaderBlock take field places from the same table
 * through PlaceOf, so both sides agree on the layout. The numbers are parsed from the block
 * itself, not from the texts copied into the header. Nothing is kept between calls.
 */
#include "store/QwkRecord.h"

#include "platform/ByteFields.h"

#include <optional>

namespace iw {

namespace {

// Gives -1 for a character that is no hexadecimal digit; letters pass here even for decimal text,
// so the caller must compare with its base.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads all of `text` as a signed integer: leading blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits, with nothing after them. At most 6 characters reach
// here, so the value cannot overflow.
std::optional<int32_t> ReadWholeInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Reached with nothing left for empty or all-blank text and for a lone sign or "$"; without
    // this test they would read as 0.
    if (i == text.size()) {
        return std::nullopt; // no digit at all
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexValue(text[i]);
        // A trailing blank fails here too, which is why ParseBlockCount retries with shorter
        // prefixes.
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

std::string_view CutAtZero(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

std::string TwoDigits(int value)
{
    // The remainder keeps the sign of the value, so it is dropped below to keep both characters
    // digits; 1994 gives 94.
    value %= 100;
    if (value < 0) {
        value = -value;
    }
    return { static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10) };
}

} // namespace

std::string ReadHeaderField(std::string_view block, HeaderField field)
{
    const FieldPlace place = PlaceOf(field);
    return ReadPaddedField(block, place.offset, place.width);
}

void SplitHeader(std::string_view block, CurrentHeader& header)
{
    for (int i = 0; i < kHeaderFieldCount; ++i) {
        const auto field = static_cast<HeaderField>(i);
        header.field(field) = ReadHeaderField(block, field);
    }
    header.block_count = ParseBlockCount(block);
    header.conference = ParseConference(block);
}

void SplitListFields(std::string_view block, CurrentHeader& header)
{
    for (HeaderField field :
         { HeaderField::to, HeaderField::from, HeaderField::subject, HeaderField::block_count }) {
        header.field(field) = ReadHeaderField(block, field);
    }
    header.block_count = ParseBlockCount(block);
}

int32_t ParseBlockCount(std::string_view block)
{
    const std::string_view field = CutAtZero(block.substr(kBlockCountOffset, kBlockCountWidth));
    // The longest prefix wins: "12AB  " fails at 6 down to 3 characters and reads as 12 at 2. A
    // field cut short by a zero byte is merely tried again whole, as substr stops at its end.
    for (size_t n = kBlockCountWidth; n >= 1; --n) {
        if (auto value = ReadWholeInteger(field.substr(0, n))) {
            return *value;
        }
    }
    return 0;
}

int32_t ParseConference(std::string_view block)
{
    return ReadU16(block, kConferenceOffset);
}

bool IsRecordAt(int32_t block_count, int64_t offset, int64_t file_size)
{
    if (block_count < 1 || offset < 0) {
        return false;
    }
    const int64_t length = static_cast<int64_t>(block_count) * static_cast<int64_t>(kBlockSize);
    // Subtracting instead of adding offset and length keeps the sum from overflowing. In a file of
    // 1024 bytes, 2 blocks at 768 just fit (256 <= 256), 3 do not.
    return offset <= file_size && length <= file_size - offset;
}

std::string_view StatusText(std::string_view status)
{
    if (status.find('-') != std::string_view::npos) {
        return "Public, Read";
    }
    if (status.find('+') != std::string_view::npos) {
        return "Private, Unread";
    }
    if (status.find('*') != std::string_view::npos) {
        return "Private, Read";
    }
    return "Public, Unread";
}

std::string FormatQwkDate(int year, int month, int day)
{
    return TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year);
}

std::string FormatQwkTime(int hour, int minute)
{
    return TwoDigits(hour) + ":" + TwoDigits(minute);
}

// The lines are views into `body`, which must outlive them. Two line ends in a row give an empty
// line.
std::vector<std::string_view> SplitBodyLines(std::string_view body)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t end = body.find(LineEnd); end != std::string_view::npos; end = body.find(LineEnd, start)) {
        lines.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string BuildHeaderBlock(const CurrentHeader& header, char fill)
{
    std::string block(kBlockSize, fill);
    for (int i = 0; i < kHeaderFieldCount; ++i) {
        const auto field = static_cast<HeaderField>(i);
        const FieldPlace place = PlaceOf(field);
        // Cutting to the width keeps a long text out of the next field, and replacing as many
        // bytes as are written keeps the block at its size.
        const std::string_view text = std::string_view(header.field(field)).substr(0, place.width);
        block.replace(place.offset, text.size(), text);
    }
    // Must follow the loop, which has put the conference text into these same two bytes.
    WriteU16(block, kConferenceOffset, static_cast<uint16_t>(header.conference));
    return block;
}

} // namespace iw
