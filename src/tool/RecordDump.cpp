/*
 * Formats record headers and control file contents as one-line JSON objects. RecordJson and
 * ControlFileJson each start a string with "{", let AppendMember add the members in a fixed order
 * and close the brace. Texts are decoded from code page 437 to UTF-8 first and then escaped by
 * JsonString; numbers go in as they are.
 */
#include "tool/RecordDump.h"

#include "platform/Cp437.h"
#include "store/QwkRecord.h"

#include <array>

namespace iw {

namespace {

/// The labels of the nine packet info texts, in PacketInfoTexts order.
constexpr std::array<std::string_view, PacketInfoTexts::kCount> kInfoLabels = {
    "BBS Name", "Location",  "Data Number", "SysOp Name",  "Packet ID",
    "Creation", "User Name", "Messages",    "Conferences",
};

// A text of blanks alone gives an empty view. Otherwise the result points into `text`, which must
// outlive it.
std::string_view WithoutTrailingBlanks(std::string_view text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

void AppendMember(std::string& out, std::string_view key, std::string_view jsonValue)
{
    // `out` must already hold the opening brace: a size of 1 means no member yet, so the first
    // gets no comma. `jsonValue` is inserted unescaped, so texts have to pass through JsonString
    // beforehand.
    if (out.size() > 1) {
        out += ", ";
    }
    out += JsonString(key);
    out += ": ";
    out += jsonValue;
}

/// The conference name of entry `k` of the tables: the name-table entry without the " - " and
/// number that the tables add after it.
std::string_view ConferenceName(const ConferenceTables& tables, size_t k)
{
    // With the number "12", "General - 12" becomes "General"; a name without that ending is kept.
    // The size is compared first because the subtraction would otherwise wrap around.
    std::string_view name = tables.names[k];
    const std::string suffix = " - " + tables.numbers[k];
    if (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
        name.remove_suffix(suffix.size());
    }
    return WithoutTrailingBlanks(name);
}

} // namespace

std::string JsonString(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : utf8) {
        // Compared as unsigned: where char is signed, the bytes of multi-byte UTF-8 characters are
        // negative and would pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string PrintedText(std::string_view bytes)
{
    return Ibm437ToUtf8(WithoutTrailingBlanks(bytes));
}

std::string PrintedField(std::string_view headerBlock, HeaderField field)
{
    return PrintedText(ReadHeaderField(headerBlock, field));
}

std::string RecordJson(int64_t offset, std::string_view headerBlock)
{
    std::string out = "{";
    AppendMember(out, "offset", std::to_string(offset));
    AppendMember(out, "blocks", std::to_string(ParseBlockCount(headerBlock)));
    AppendMember(out, "conference", std::to_string(ParseConference(headerBlock)));
    // The order of this list is the order of the members in the output.
    const std::pair<std::string_view, HeaderField> texts[] = {
        { "status", HeaderField::status },   { "number", HeaderField::number },
        { "date", HeaderField::date },       { "time", HeaderField::time },
        { "to", HeaderField::to },           { "from", HeaderField::from },
        { "subject", HeaderField::subject }, { "reference", HeaderField::reference },
    };
    for (const auto& [key, field] : texts) {
        AppendMember(out, key, JsonString(PrintedField(headerBlock, field)));
    }
    out += "}";
    return out;
}

std::string ControlFileJson(const ControlFileContents& contents)
{
    std::string out = "{";
    // These texts keep their trailing blanks, unlike the conference numbers and names below.
    for (size_t i = 0; i < kInfoLabels.size(); ++i) {
        AppendMember(out, kInfoLabels[i], JsonString(Ibm437ToUtf8(contents.info.texts[i])));
    }
    AppendMember(out, "bbsid", JsonString(Ibm437ToUtf8(BbsIdOf(contents.info[PacketInfoTexts::packet_id]))));
    std::string list = "[";
    const ConferenceTables& tables = contents.conferences;
    // Stops at the shorter of the two tables, so an entry lacking its number or its name is left
    // out and neither index runs past the end.
    for (size_t k = 0; k < tables.numbers.size() && k < tables.names.size(); ++k) {
        if (k > 0) {
            list += ", ";
        }
        list += "{\"number\": " + JsonString(Ibm437ToUtf8(WithoutTrailingBlanks(tables.numbers[k]))) +
                ", \"name\": " + JsonString(Ibm437ToUtf8(ConferenceName(tables, k))) + "}";
    }
    list += "]";
    AppendMember(out, "conferences", list);
    out += "}";
    return out;
}

} // namespace iw
