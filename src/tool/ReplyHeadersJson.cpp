/*
 * Collects extra JSON members for reply records from two INI-style texts and splices them into
 * record objects made elsewhere. The constructor does all the reading and fills `members_`, a map
 * from record offset to ready-made member text; extend only looks an offset up and inserts that
 * text. HEADERS.DAT is handled before VOTING.DAT, so that a vote adds an id only where the first
 * text gave none.
 */
#include "tool/ReplyHeadersJson.h"

#include "platform/Cp437.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/StringList.h"
#include "store/IniSections.h"
#include "store/ReplyExtras.h"
#include "tool/RecordDump.h"

#include <charconv>
#include <vector>

namespace iw {

namespace {

namespace fs = std::filesystem;

// No HEADERS.DAT of a reply packet comes near this.
constexpr uint64_t kExtrasFileLimit = uint64_t { 16 } << 20;

// A missing file and one that ReadTextFile refuses both come back as empty text, so neither stops
// the listing.
std::string ReadIfThere(const fs::path& dir, std::string_view name)
{
    const std::optional<fs::path> found = FindPacketFile(dir, name);
    if (!found) {
        return {};
    }
    auto read = ReadTextFile(*found, kExtrasFileLimit);
    return read.refusal.empty() ? std::move(read.bytes) : std::string();
}

/// The offset a section's name gives in hex ("80" is 128); none when it is not one.
std::optional<int64_t> OffsetOf(std::string_view name)
{
    int64_t value = 0;
    // The whole name must be hex digits: from_chars takes no "0x" prefix, and `end` short of the
    // name's end means other characters follow.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value, 16);
    if (name.empty() || error != std::errc() || end != name.data() + name.size()) {
        return std::nullopt;
    }
    return value;
}

bool IsUtf8(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        // NextUtf8Character moves `pos` forward itself; a result without a code point marks a
        // malformed sequence.
        if (!NextUtf8Character(text, pos).codePoint) {
            return false;
        }
    }
    return true;
}

/// Adds `value` as the JSON member `member`: as UTF-8 when `utf8` says so and it is, else decoded
/// from code page 437 (ids and dates are plain text either way).
void AddText(std::string& out, std::string_view member, const std::string* value, bool utf8)
{
    // A null `value` stands for a key the section lacks and adds nothing. The text starts with a
    // comma because it follows members already in the record.
    if (value) {
        out += ", \"" + std::string(member) +
               "\": " + JsonString(utf8 && IsUtf8(*value) ? *value : Ibm437ToUtf8(*value));
    }
}

} // namespace

ReplyHeadersJson::ReplyHeadersJson(const fs::path& dir)
    : ReplyHeadersJson(ReadIfThere(dir, kRepHeadersName), ReadIfThere(dir, kRepVotingName))
{}

ReplyHeadersJson::ReplyHeadersJson(std::string_view headersDat, std::string_view votingDat)
{
    for (const IniSection& section : ParseIniSections(headersDat)) {
        const std::optional<int64_t> offset = OffsetOf(section.name);
        if (!offset) {
            continue;
        }
        const std::string* utf8Key = section.find("Utf8");
        const bool utf8 = utf8Key && CompareNoCase(*utf8Key, "true") == 0;
        // Creates the entry on first use. The reference stays valid while text is appended, as
        // std::map does not move its elements.
        std::string& out = members_[*offset];
        AddText(out, "to_full", section.find("To"), utf8);
        AddText(out, "subject_full", section.find("Subject"), utf8);
        // Passing true means UTF-8 is tried first whatever the section's Utf8 key says.
        AddText(out, "message_id", section.find("Message-ID"), true);
        AddText(out, "in_reply_to", section.find("In-Reply-To"), true);
        out += std::string(", \"utf8\": ") + (utf8 ? "true" : "false");
        AddText(out, "when_written", section.find("WhenWritten"), true);
    }
    // Each vote is an empty marker section named by the record's offset, then its item.
    const std::vector<IniSection> voting = ParseIniSections(votingDat);
    // Looks at sections in pairs. Writing the bound as `i + 1 < size` also covers an empty list,
    // where `size - 1` would wrap around.
    for (size_t i = 0; i + 1 < voting.size(); ++i) {
        const std::optional<int64_t> offset = OffsetOf(voting[i].name);
        const IniSection& item = voting[i + 1];
        // A pair that does not match advances by one section only, so the second can still be the
        // marker of the next pair.
        if (!offset || !voting[i].keys.empty() || !StartsWithNoCase(item.name, "vote:")) {
            continue;
        }
        std::string& out = members_[*offset];
        out += ", \"kind\": \"vote\"";
        if (out.find("\"message_id\"") == std::string::npos) {
            // Skips the 5 characters of "vote:"; what follows is the id.
            const std::string id = item.name.substr(5);
            AddText(out, "message_id", &id, true);
        }
        if (out.find("\"in_reply_to\"") == std::string::npos) {
            AddText(out, "in_reply_to", item.find("In-Reply-To"), true);
        }
        AddText(out, "sender", item.find("Sender"), true);
        // Steps over the item just used, in addition to the loop's own step.
        ++i;
    }
}

std::string ReplyHeadersJson::extend(std::string recordJson, int64_t offset) const
{
    const auto found = members_.find(offset);
    // A record without extras, or a text not ending in a brace, is returned unchanged.
    if (found == members_.end() || recordJson.empty() || recordJson.back() != '}') {
        return recordJson;
    }
    // The closing brace is taken off and put back after the members: {"offset": 128} with the text
    // , "kind": "vote" gives {"offset": 128, "kind": "vote"}. The object must already have a
    // member, or the leading comma would be invalid JSON.
    recordJson.pop_back();
    recordJson += found->second;
    recordJson += '}';
    return recordJson;
}

} // namespace iw
