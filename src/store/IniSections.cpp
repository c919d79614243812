#include "store/IniSections.h"

#include "program/StringList.h"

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
    std::string out(value);
    for (char& ch : out) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == '\x7F') {
            ch = ' ';
        }
    }
    return out;
}

} // namespace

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
        const bool folded = line.front() == ' ' || line.front() == '\t';
        const std::string_view body = Trimmed(line);
        if (body.empty()) {
            continue;
        }
        if (folded) {
            if (!sections.empty() && !sections.back().keys.empty()) {
                std::string& value = sections.back().keys.back().second;
                value += ' ';
                value += body;
            }
            continue;
        }
        if (body.front() == '[' && body.back() == ']') {
            sections.push_back(IniSection { std::string(Trimmed(body.substr(1, body.size() - 2))), {} });
            continue;
        }
        // The first '=' or ':' ends the key ("Message-ID: <a@b>", "Votes = 0x1").
        const size_t mark = body.find_first_of("=:");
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

} // namespace iw
