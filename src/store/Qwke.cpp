#include "store/Qwke.h"

#include "program/StringList.h"

#include <charconv>

namespace iw {

namespace {

constexpr char kQwkLineEnd = static_cast<char>(0xE3);

std::string_view TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

QwkeLines TakeQwkeLines(std::string_view body, bool utf8)
{
    const char end = utf8 ? '\n' : kQwkLineEnd;
    body = body.substr(0, body.find('\0'));
    QwkeLines found;
    size_t pos = 0;
    bool any = false;
    while (pos <= body.size()) {
        size_t lineEnd = body.find(end, pos);
        const bool last = lineEnd == std::string_view::npos;
        if (last) {
            lineEnd = body.size();
        }
        const std::string_view line = body.substr(pos, lineEnd - pos);
        const size_t next = last ? body.size() : lineEnd + 1;
        if (TrimBlanks(line).empty()) {
            if (any) {
                found.bodyStart = next;
                return found;
            }
            return {};
        }
        struct Field {
            std::string_view key;
            std::string QwkeLines::*into;
        };
        static constexpr Field kFields[] = {
            { "To:", &QwkeLines::to },
            { "From:", &QwkeLines::from },
            { "Subject:", &QwkeLines::subject },
        };
        bool taken = false;
        for (const Field& f : kFields) {
            if (StartsWithNoCase(line, f.key)) {
                found.*f.into = TrimBlanks(line.substr(f.key.size()));
                taken = true;
                break;
            }
        }
        if (!taken) {
            return {};
        }
        any = true;
        if (last) {
            found.bodyStart = body.size(); // the text ends after the QWKE lines
            return found;
        }
        pos = next;
    }
    return {};
}

std::string_view ToReader::flagsOf(int32_t conference) const
{
    for (const QwkeArea& area : areas) {
        if (area.conference == conference) {
            return area.flags;
        }
    }
    return {};
}

ToReader ParseToReader(std::string_view text)
{
    ToReader reader;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = TrimBlanks(text.substr(pos, end - pos));
        pos = end + 1;
        const size_t blank = line.find_first_of(" \t");
        if (blank == std::string_view::npos) {
            continue;
        }
        const std::string_view keyword = line.substr(0, blank);
        const std::string_view rest = TrimBlanks(line.substr(blank));
        if (CompareNoCase(keyword, "ALIAS") == 0) {
            reader.alias = rest;
        } else if (CompareNoCase(keyword, "AREA") == 0) {
            QwkeArea area;
            const auto [numberEnd, ec] =
                std::from_chars(rest.data(), rest.data() + rest.size(), area.conference);
            if (ec != std::errc() || numberEnd == rest.data()) {
                continue;
            }
            area.flags = TrimBlanks(rest.substr(static_cast<size_t>(numberEnd - rest.data())));
            reader.areas.push_back(std::move(area));
        }
    }
    return reader;
}

} // namespace iw
