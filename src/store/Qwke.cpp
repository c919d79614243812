#include "store/Qwke.h"

#include "program/StringList.h"

#include <algorithm>
#include <charconv>
#include <utility>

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

QwkeLines TakeQwkeLines(std::string_view body, bool utf8, bool whole)
{
    const char end = utf8 ? '\n' : kQwkLineEnd;
    const size_t nul = body.find('\0');
    whole = whole || nul != std::string_view::npos; // the text ends at a NUL
    body = body.substr(0, nul);
    QwkeLines found;
    size_t pos = 0;
    bool any = false;
    while (pos <= body.size()) {
        size_t lineEnd = body.find(end, pos);
        const bool last = lineEnd == std::string_view::npos;
        if (last) {
            if (!whole) {
                return {}; // what comes after the bytes given decides
            }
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

namespace {

/// Whether `start`, a body's first bytes, begins with a QWKE key or, shorter than one, could.
bool MayBeginQwkeLines(std::string_view start)
{
    if (start.empty()) {
        return true;
    }
    switch (start.front() | 0x20) { // the keys' first letters, in either case
    case 't':
    case 'f':
    case 's':
        break;
    default:
        return false;
    }
    for (const std::string_view key :
         { std::string_view("To:"), std::string_view("From:"), std::string_view("Subject:") }) {
        if (start.size() >= key.size() ? StartsWithNoCase(start, key) : StartsWithNoCase(key, start)) {
            return true;
        }
    }
    return false;
}

} // namespace

void QwkeStartCollector::watch(int64_t offset, std::string_view block, int32_t blocks)
{
    close();
    current_.offset = offset;
    blockSize_ = std::min(block.size(), block_.size());
    std::copy_n(block.begin(), blockSize_, block_.begin());
    bodySize_ = blocks > 1 ? static_cast<size_t>(blocks - 1) * block.size() : 0;
    watching_ = bodySize_ > 0;
}

void QwkeStartCollector::pass()
{
    close();
}

void QwkeStartCollector::bodyPart(std::string_view bytes)
{
    if (!watching_) {
        return;
    }
    std::string& start = current_.bytes;
    if (start.empty() && !bytes.empty() && !MayBeginQwkeLines(bytes)) {
        watching_ = false; // the common case: a look at a few bytes, nothing copied
        return;
    }
    start.append(bytes.substr(0, std::min(bytes.size(), kLimit - std::min(kLimit, start.size()))));
    if (!MayBeginQwkeLines(start)) {
        watching_ = false;
        start.clear();
    }
}

void QwkeStartCollector::close()
{
    if (watching_ && !current_.bytes.empty()) {
        // Only the QWKE lines are kept. The line ends they use are known only at the load's end
        // (a UTF-8 body's are LF), so as much is kept as either reading takes; read as UTF-8
        // only up to a blank line, since a code page 437 body, which has no LF, would be one
        // line of it.
        current_.whole = current_.bytes.size() == bodySize_;
        const size_t kept = std::max(TakeQwkeLines(current_.bytes, false, current_.whole).bodyStart,
                                     TakeQwkeLines(current_.bytes, true, false).bodyStart);
        if (kept > 0) {
            current_.whole = current_.whole && kept == current_.bytes.size();
            current_.bytes.resize(kept);
            current_.bytes.shrink_to_fit();
            current_.headerBlock.assign(block_.data(), blockSize_);
            starts_.push_back(std::move(current_));
        }
    }
    current_.bytes.clear(); // kept for the next body that begins like QWKE lines
    current_.headerBlock.clear();
    watching_ = false;
}

std::vector<QwkeStart> QwkeStartCollector::take()
{
    close();
    return std::exchange(starts_, {});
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
