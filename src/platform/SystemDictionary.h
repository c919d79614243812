#pragma once
// The dictionaries of languages that the system has installed (hunspell's .aff and .dic pairs),
// which the spell checker consults beside the user's own word list: a word either knows is
// known, and the system's suggestions come first.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// Where Debian's hunspell dictionaries lie.
inline constexpr std::string_view kSystemDictionaryDir = "/usr/share/hunspell";

class SystemDictionary {
public:
    virtual ~SystemDictionary() = default;
    /// Whether the dictionary knows `word` (letters and apostrophes).
    virtual bool knows(std::string_view word) const = 0;
    /// Its suggestions for `word`, best first; only those made of plain ASCII characters, which
    /// a message holds as they stand.
    virtual std::vector<std::string> suggest(std::string_view word) const = 0;
};

/// The languages installed in `dir`: the names of its regular .aff files with a .dic beside
/// them ("en_US"), sorted. None when the folder is missing.
std::vector<std::string> InstalledLanguages(const std::filesystem::path& dir);

/// The dictionary of language `name` in `dir`; none when it is not installed there.
std::unique_ptr<SystemDictionary> OpenSystemDictionary(const std::filesystem::path& dir,
                                                       std::string_view name);

} // namespace iw
