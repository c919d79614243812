#pragma once
// The INI text of the files current boards exchange beside the QWK records (HEADERS.DAT,
// VOTING.DAT) and of the OUTBOX's side file: "[name]" lines, each followed by its keys.
//
// Reading is lenient, as such files come from many writers: both "Key: value" and "key = value"
// occur, a line that starts with blanks continues the value before it, keys may repeat, CR LF
// and LF line ends both end a line, and a line that is none of these is skipped. Writing gives
// "Key: value" lines ended by LF and an empty line after each section.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace iw {

struct IniSection {
    std::string name;
    /// The keys in the file's order, repeated keys kept.
    std::vector<std::pair<std::string, std::string>> keys;

    /// The first value of `key` (letters compared without regard to case); none when absent.
    const std::string* find(std::string_view key) const;
    void add(std::string key, std::string value) { keys.emplace_back(std::move(key), std::move(value)); }
};

/// The sections of `text`. Keys before the first section line are dropped.
std::vector<IniSection> ParseIniSections(std::string_view text);

/// `sections` as text. A value's line breaks and other control characters become blanks, so that
/// a value never starts a line of its own.
std::string FormatIniSections(const std::vector<IniSection>& sections);

// ---- Reading a large file in place ----

/// The longest value a board writes; a longer one is cut to this.
inline constexpr size_t kIniValueLimit = 1023;

/// One section of an INI text as it lies in the text: its name (between the brackets, blanks
/// trimmed) and its body, the text from the line after the name's line up to the next section's
/// line. Reading a large file this way allocates nothing for a section passed over.
struct IniSectionView {
    std::string_view name;
    std::string_view body;
    size_t bodyAt = 0; ///< where the body begins in the whole text
};

/// Walks the sections of an INI text in order, as views into it. Text before the first section
/// is passed over; a section line begins with "[" at its first character.
class IniSectionReader {
public:
    explicit IniSectionReader(std::string_view text) : text_(text) {}

    /// The next section; none at the end of the text.
    std::optional<IniSectionView> next();

private:
    std::string_view text_;
    size_t pos_ = 0;
};

/// Calls `entry(key, value)` for every entry of a section body, in order: the key and the value
/// with their surrounding blanks trimmed, folded lines joined to their value with one blank,
/// the value cut at kIniValueLimit characters. A line that is neither an entry nor a
/// continuation (no ":" or "=", an empty key) or a comment (";" first) is passed over.
template <typename Entry>
void ForEachIniEntry(std::string_view body, Entry&& entry);

/// A section name read as the hex offset of a header block ("80", "1a00"; upper-case letters
/// and leading zeros taken too). None when it is not such a number.
std::optional<int64_t> ParseHexOffset(std::string_view name);

/// The hex name of a section for the header block at `offset`: lower case, no leading zeros.
std::string HexOffsetName(int64_t offset);

/// Whether an INI value means yes: "true", "yes", "on" or "1", letters in any case.
bool IniTrue(std::string_view value);

// ---- implementation of the template ----

namespace ini_detail {
std::string_view Trim(std::string_view text);
/// Splits a line at its first ":" or "=": the key (trimmed) and the value (trimmed); none when
/// the line has neither or the key is empty.
std::optional<std::pair<std::string_view, std::string_view>> SplitEntry(std::string_view line);
} // namespace ini_detail

template <typename Entry>
void ForEachIniEntry(std::string_view body, Entry&& entry)
{
    std::string_view key;
    std::string_view value; // points into body while not folded
    std::string folded;     // used once a continuation has been met
    bool isFolded = false;
    bool open = false;
    const auto flush = [&] {
        if (open) {
            std::string_view v = isFolded ? std::string_view(folded) : value;
            entry(key, v.substr(0, kIniValueLimit));
        }
        open = false;
        isFolded = false;
    };
    size_t pos = 0;
    while (pos < body.size()) {
        size_t end = body.find('\n', pos);
        if (end == std::string_view::npos) {
            end = body.size();
        }
        std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            flush();
            continue;
        }
        if (line.front() == ' ' || line.front() == '\t') {
            const std::string_view more = ini_detail::Trim(line);
            if (open && !more.empty()) {
                if (!isFolded) {
                    folded.assign(value);
                    isFolded = true;
                }
                if (folded.size() < kIniValueLimit) {
                    folded += ' ';
                    folded.append(more);
                }
            }
            continue;
        }
        flush();
        if (line.front() == ';') {
            continue;
        }
        if (const auto split = ini_detail::SplitEntry(line)) {
            key = split->first;
            value = split->second;
            open = true;
        }
    }
    flush();
}

} // namespace iw
