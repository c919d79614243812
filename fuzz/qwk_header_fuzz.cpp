// The record header readers on any bytes: the first 128 bytes of the input (completed with
// blanks) are a header block, the rest a body. Checks that the field readers agree with each
// other, that the block count follows its documented rule, that building a block from what was
// read and reading it again is stable, and that the record test cannot be fooled by large
// counts or offsets.

#include "store/QwkRecord.h"
#include "support/FuzzChecks.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

using iw::fuzz::Check;

/// The block count rule, written apart from the program's reader: the longest prefix of the
/// field (cut at a zero byte) that reads whole as blanks, a sign, and decimal digits or "$" and
/// hexadecimal digits.
int32_t ExpectedBlockCount(std::string_view block)
{
    std::string_view field = block.substr(iw::kBlockCountOffset, iw::kBlockCountWidth);
    field = field.substr(0, field.find('\0'));
    for (size_t n = field.size(); n >= 1; --n) {
        std::string_view text = field.substr(0, n);
        text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
        bool negative = false;
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            negative = text[0] == '-';
            text.remove_prefix(1);
        }
        int base = 10;
        if (!text.empty() && text[0] == '$') {
            base = 16;
            text.remove_prefix(1);
        }
        uint32_t value = 0; // unsigned: from_chars takes no second sign
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, value, base);
        if (!text.empty() && error == std::errc() && at == end) {
            return negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
        }
    }
    return 0;
}

uint64_t ReadLe64(std::string_view bytes)
{
    uint64_t value = 0;
    for (size_t i = 0; i < 8 && i < bytes.size(); ++i) {
        value |= uint64_t { static_cast<unsigned char>(bytes[i]) } << (8 * i);
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input = iw::fuzz::Bytes(data, size);
    const iw::fuzz::ExactBuffer buffer(input, iw::kBlockSize, ' ');
    const std::string_view block = buffer.view();
    const std::string_view body = input.substr(std::min(input.size(), iw::kBlockSize));

    iw::CurrentHeader header;
    iw::SplitHeader(block, header);
    Check(header.block_count == iw::ParseBlockCount(block), "SplitHeader sets ParseBlockCount");
    Check(header.block_count == ExpectedBlockCount(block), "block count follows its rule");
    Check(header.conference == iw::ParseConference(block), "SplitHeader sets ParseConference");
    Check(header.conference >= 0 && header.conference <= 0xFFFF, "conference is a word");
    for (int f = 0; f < iw::kHeaderFieldCount; ++f) {
        const auto field = static_cast<iw::HeaderField>(f);
        Check(header.field(field).size() <= iw::PlaceOf(field).width, "a field within its width");
        Check(header.field(field).find('\0') == std::string::npos, "a field cut at its zero byte");
    }

    iw::CurrentHeader list;
    list.field(iw::HeaderField::status) = "kept";
    list.conference = -7;
    iw::SplitListFields(block, list);
    for (iw::HeaderField field : { iw::HeaderField::to, iw::HeaderField::from, iw::HeaderField::subject,
                                   iw::HeaderField::block_count }) {
        Check(list.field(field) == header.field(field), "SplitListFields reads as SplitHeader");
    }
    Check(list.block_count == header.block_count, "SplitListFields block count");
    Check(list.field(iw::HeaderField::status) == "kept" && list.conference == -7,
          "SplitListFields leaves the other fields");

    // A block built from what was read reads back as what it was built from, once the fields
    // have their full widths.
    const std::string built = iw::BuildHeaderBlock(header);
    Check(built.size() == iw::kBlockSize, "a built header is one block");
    iw::CurrentHeader again;
    iw::SplitHeader(built, again);
    Check(again.conference == header.conference, "the conference survives a rebuild");
    iw::CurrentHeader third;
    iw::SplitHeader(iw::BuildHeaderBlock(again), third);
    Check(third.fields == again.fields && third.block_count == again.block_count, "rebuilding is stable");

    // The record test, with an offset and a file size from the input (not negative, as a
    // file's are).
    const int64_t offset = static_cast<int64_t>(ReadLe64(body) >> 2);
    const int64_t fileSize =
        static_cast<int64_t>(ReadLe64(body.substr(std::min<size_t>(8, body.size()))) >> 2);
    if (iw::IsRecordAt(header.block_count, offset, fileSize)) {
        const int64_t length =
            static_cast<int64_t>(header.block_count) * static_cast<int64_t>(iw::kBlockSize);
        Check(header.block_count >= 1 && offset <= fileSize && length <= fileSize - offset,
              "a record lies inside its file");
    }

    size_t total = 0;
    const std::vector<std::string_view> lines = iw::SplitBodyLines(body);
    for (std::string_view line : lines) {
        Check(line.find(iw::LineEnd) == std::string_view::npos, "a body line holds no line end");
        total += line.size() + 1;
    }
    Check(total <= body.size(), "body lines lie in the body");
    Check(lines.empty() == (body.find(iw::LineEnd) == std::string_view::npos), "a line per line end");

    (void)iw::StatusText(header.field(iw::HeaderField::status));
    return 0;
}
