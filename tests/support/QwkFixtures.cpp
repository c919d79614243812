/*
 * Builds records and files in memory as strings of 128-byte blocks. MakeRecord pads the body
 * first, because the header in front of it states the block count; MakeFile then joins finished
 * records behind a first block.
 */
#include "support/QwkFixtures.h"

namespace iw::test {

namespace {

constexpr size_t kBlock = 128;

// Longer text is cut to the field; shorter text leaves the blanks behind it. The block never
// changes length, so later offsets hold.
void Put(std::string& block, size_t offset, size_t width, std::string_view text)
{
    text = text.substr(0, width);
    block.replace(offset, text.size(), text);
}

} // namespace

std::string MakeRecord(const RecordParts& parts)
{
    std::string body = parts.rawBody.value_or("");
    for (const std::string& line : parts.lines) {
        body += line;
        body += '\xE3';
    }
    // A body that already fills its last block gets no padding, and an empty one stays empty.
    if (body.size() % kBlock != 0) {
        body.append(kBlock - body.size() % kBlock, ' ');
    }
    // The header counts as a block: 130 body bytes are padded to 256, giving 1 + 2 = 3.
    const size_t blocks = 1 + body.size() / kBlock;

    std::string header(kBlock, ' ');
    Put(header, 0, 1, std::string(1, parts.status));
    Put(header, 1, 7, parts.number.value_or(std::to_string(parts.conference)));
    Put(header, 8, 8, "03-07-94");
    Put(header, 16, 5, "09:05");
    Put(header, 21, 25, parts.to);
    Put(header, 46, 25, parts.from);
    Put(header, 71, 25, parts.subject);
    Put(header, 108, 8, parts.reference);
    Put(header, 116, 6, parts.blockCountText ? *parts.blockCountText : std::to_string(blocks));
    // Low byte first: conference 300 is stored as 44, then 1.
    header[123] = static_cast<char>(parts.conference & 0xFF);
    header[124] = static_cast<char>((parts.conference >> 8) & 0xFF);
    header[125] = '\0';
    header[126] = '\0';
    return header + body;
}

std::string NumberedBody(int count)
{
    std::string body;
    for (int k = 1; k <= count; ++k) {
        body += "Line " + std::to_string(k) + "\xE3";
    }
    return body;
}

std::string MakeFirstBlock(std::string_view text)
{
    std::string block(kBlock, ' ');
    Put(block, 0, kBlock, text);
    return block;
}

std::string MakeFile(std::string_view firstBlockText, const std::vector<std::string>& records)
{
    std::string file = MakeFirstBlock(firstBlockText);
    for (const std::string& record : records) {
        file += record;
    }
    return file;
}

} // namespace iw::test
