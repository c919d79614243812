#pragma once
// The INI text of the files current boards exchange beside the QWK records (HEADERS.DAT,
// VOTING.DAT) and of the OUTBOX's side file: "[name]" lines, each followed by its keys.
//
// Reading is lenient, as such files come from many writers: both "Key: value" and "key = value"
// occur, a line that starts with blanks continues the value before it, keys may repeat, CR LF
// and LF line ends both end a line, and a line that is none of these is skipped. Writing gives
// "Key: value" lines ended by LF and an empty line after each section.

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

} // namespace iw
