/*
 * Reads and writes INI text, by copy or in place. ParseIniSections builds sections that own their
 * strings, and FormatIniSections turns such sections back into text. IniSectionReader instead
 * hands out views, whose bodies ForEachIniEntry splits with Trim and SplitEntry, so the text
 * behind them must outlive every view. The hex functions convert between a section's name and a
 * file offset.
 */
#include "store/IniSections.h"

#include "program/StringList.h"

#include <algorithm>
#include <cstring>

namespace iw {

namespace {

std::string_view Trimmed(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

std::string Clean(std::string_view value)
{
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative, count
    // as below 0x20 and be blanked.
    std::string out(value);
    for (char& ch : out) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == '\x7F') {
            ch = ' ';
        }
    }
    return out;
}

} // namespace

// The pointer leads into `keys`, so a later add may leave it dangling.
const std::string* IniSection::find(std::string_view key) const
{
    for (const auto& [name, value] : keys) {
        if (CompareNoCase(name, key) == 0) {
            return &value;
        }
    }
    return nullptr;
}

std::vector<IniSection> ParseIniSections(std::string_view text)
{
    std::vector<IniSection> sections;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        // Tested on the untrimmed line, since trimming removes the very blank that marks a
        // continuation. An indented "[x]" is therefore continuation text, not a section.
        const bool folded = line.front() == ' ' || line.front() == '\t';
        const std::string_view body = Trimmed(line);
        if (body.empty()) {
            continue;
        }
        if (folded) {
            // Right after a section line there is no value to continue, so the text is dropped
            // rather than joined to the section before.
            if (!sections.empty() && !sections.back().keys.empty()) {
                std::string& value = sections.back().keys.back().second;
                value += ' ';
                value += body;
            }
            continue;
        }
        // A lone "[" fails the second test, so the body holds at least two characters here and
        // size() - 2 cannot wrap.
        if (body.front() == '[' && body.back() == ']') {
            sections.push_back(IniSection { std::string(Trimmed(body.substr(1, body.size() - 2))), {} });
            continue;
        }
        // The first '=' or ':' ends the key ("Message-ID: <a@b>", "Votes = 0x1").
        const size_t mark = body.find_first_of("=:");
        // A mark at 0 means an empty key, and the check for a section keeps back() below valid.
        if (mark == std::string_view::npos || mark == 0 || sections.empty()) {
            continue;
        }
        sections.back().add(std::string(Trimmed(body.substr(0, mark))),
                            std::string(Trimmed(body.substr(mark + 1))));
    }
    return sections;
}

std::string FormatIniSections(const std::vector<IniSection>& sections)
{
    std::string out;
    for (const IniSection& section : sections) {
        out += '[';
        out += Clean(section.name);
        out += "]\n";
        for (const auto& [key, value] : section.keys) {
            out += Clean(key);
            out += ": ";
            out += Clean(value);
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

namespace ini_detail {

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Only the first mark splits, so "a=b:c" gives the key "a" and the value "b:c".
std::optional<std::pair<std::string_view, std::string_view>> SplitEntry(std::string_view line)
{
    size_t at = 0;
    while (at < line.size() && line[at] != ':' && line[at] != '=') {
        ++at;
    }
    if (at == line.size()) {
        return std::nullopt;
    }
    const std::string_view key = Trim(line.substr(0, at));
    if (key.empty()) {
        return std::nullopt;
    }
    return std::pair { key, Trim(line.substr(at + 1)) };
}

} // namespace ini_detail

std::optional<IniSectionView> IniSectionReader::next()
{
    // Find the next line that opens a section.
    while (pos_ < text_.size()) {
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        const std::string_view line = ini_detail::Trim(text_.substr(pos_, end - pos_));
        // Looks at the raw text because `line` has lost its leading blanks; an indented bracket
        // opens nothing.
        const bool atLineStart = pos_ < text_.size() && text_[pos_] == '[';
        pos_ = end + 1;
        if (!atLineStart || line.size() < 2 || line.back() != ']') {
            continue;
        }
        IniSectionView section;
        section.name = ini_detail::Trim(line.substr(1, line.size() - 2));
        // When the name's line ends the text without a line feed, pos_ is one past the size, and
        // substr would throw without this bound.
        section.bodyAt = std::min(pos_, text_.size());
        // The body runs to the next line that begins with "[" (a folded value begins with a blank).
        size_t scan = section.bodyAt;
        size_t bodyEnd = text_.size();
        while (scan < text_.size()) {
            if (text_[scan] == '[') {
                bodyEnd = scan;
                break;
            }
            const void* nl = std::memchr(text_.data() + scan, '\n', text_.size() - scan);
            if (nl == nullptr) {
                break;
            }
            scan = static_cast<size_t>(static_cast<const char*>(nl) - text_.data()) + 1;
        }
        section.body = text_.substr(section.bodyAt, bodyEnd - section.bodyAt);
        // Stops on the "[" itself, so that the next call reads that line as a possible section
        // name.
        pos_ = bodyEnd;
        return section;
    }
    return std::nullopt;
}

std::optional<int64_t> ParseHexOffset(std::string_view name)
{
    // Fifteen hex digits are 60 bits, which fit an int64_t; longer names are refused before they
    // can overflow. "1a00" runs through 1, 26 and 416 to 6656.
    if (name.empty() || name.size() > 15) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (const char c : name) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

std::string HexOffsetName(int64_t offset)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Zero would leave the loop below with an empty name; negative offsets also give "0".
    if (offset <= 0) {
        return "0";
    }
    std::string name;
    // Takes the lowest digit first and puts each in front: 128 gives "0", then "80".
    for (auto v = static_cast<uint64_t>(offset); v != 0; v >>= 4) {
        name.insert(name.begin(), kHex[v & 0xF]);
    }
    return name;
}

bool IniTrue(std::string_view value)
{
    for (std::string_view yes : { "true", "yes", "on", "1" }) {
        // Equal sizes keep value[i] in range below. Nothing is trimmed here, so "yes" followed by
        // a blank is not a yes.
        if (value.size() == yes.size()) {
            bool same = true;
            for (size_t i = 0; i < yes.size(); ++i) {
                const char c = value[i];
                same = same && (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == yes[i];
            }
            if (same) {
                return true;
            }
        }
    }
    return false;
}

} // namespace iw
