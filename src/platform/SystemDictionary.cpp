/*
 * Finds the hunspell .aff and .dic pairs in a folder and answers word lookups from one of them.
 * OpenSystemDictionary checks that both files are there and hands back an object that holds just
 * their paths; its first lookup builds the Hunspell object, which later lookups share. Nothing
 * here locks, so use one dictionary from one thread at a time.
 */
#include "platform/SystemDictionary.h"

#include <hunspell.hxx>

#include <algorithm>
#include <optional>
#include <system_error>

namespace iw {
namespace fs = std::filesystem;

namespace {

// Links are followed; a failed status call counts as not regular.
bool IsRegular(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

// Bytes from 128 up fail for either signedness of char: they are negative or not below 127.
bool IsPlainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c < 127; });
}

/// Reading a language's files takes tens of milliseconds, which a start that never checks a
/// word should not wait for: they are read at the first lookup.
class HunspellDictionary final : public SystemDictionary {
public:
    HunspellDictionary(fs::path aff, fs::path dic) : aff_(std::move(aff)), dic_(std::move(dic)) {}

    bool knows(std::string_view word) const override { return hunspell().spell(std::string(word)); }

    std::vector<std::string> suggest(std::string_view word) const override
    {
        std::vector<std::string> kept;
        for (std::string& s : hunspell().suggest(std::string(word))) {
            if (IsPlainAscii(s)) {
                kept.push_back(std::move(s));
            }
        }
        return kept;
    }

private:
    Hunspell& hunspell() const
    {
        if (!hunspell_) {
            hunspell_.emplace(aff_.c_str(), dic_.c_str());
        }
        return *hunspell_;
    }

    fs::path aff_;
    fs::path dic_;
    // Reading the files and Hunspell's lookups change only caches, not what the dictionary
    // answers.
    mutable std::optional<Hunspell> hunspell_;
};

} // namespace

std::vector<std::string> InstalledLanguages(const fs::path& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() == ".aff" && IsRegular(path) &&
            IsRegular(fs::path(path).replace_extension(".dic"))) {
            names.push_back(path.stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<SystemDictionary> OpenSystemDictionary(const fs::path& dir, std::string_view name)
{
    // The name becomes part of a path, so one such as "../x" must not lead out of `dir`.
    if (name.empty() || name.find('/') != std::string_view::npos || name.front() == '.') {
        return nullptr;
    }
    const fs::path aff = dir / (std::string(name) + ".aff");
    const fs::path dic = dir / (std::string(name) + ".dic");
    // Checked now because the files themselves are read only at the first lookup.
    if (!IsRegular(aff) || !IsRegular(dic)) {
        return nullptr;
    }
    return std::make_unique<HunspellDictionary>(aff, dic);
}

} // namespace iw
