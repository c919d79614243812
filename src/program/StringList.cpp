#include "program/StringList.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>

namespace iw {

namespace {
// ASCII letters only, whatever the locale: the lists sort bytes of code page 437 texts.
unsigned char Fold(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
} // namespace

int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold(a[i]);
        const unsigned char y = Fold(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

bool ContainsNoCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size()) {
        return false;
    }
    for (size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (CompareNoCase(text.substr(i, part.size()), part) == 0) {
            return true;
        }
    }
    return false;
}

size_t HashNoCase::operator()(std::string_view text) const
{
    uint64_t hash = 14695981039346656037u; // FNV-1a
    for (char c : text) {
        hash = (hash ^ Fold(c)) * 1099511628211u;
    }
    return static_cast<size_t>(hash);
}

void StringList::clear()
{
    entries_.clear();
    selected_ = -1;
    if (observer_) {
        observer_->listReset();
    }
}

int StringList::addSorted(std::string entry)
{
    auto it =
        std::upper_bound(entries_.begin(), entries_.end(), entry,
                         [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    return insertAt(static_cast<int>(it - entries_.begin()), std::move(entry));
}

int StringList::append(std::string entry)
{
    return insertAt(size(), std::move(entry));
}

int StringList::insertAt(int index, std::string entry)
{
    index = std::clamp(index, 0, size());
    entries_.insert(entries_.begin() + index, std::move(entry));
    if (selected_ >= index) {
        ++selected_;
    }
    if (observer_) {
        observer_->entryInserted(index);
    }
    return index;
}

void StringList::removeAt(int index)
{
    if (index < 0 || index >= size()) {
        return;
    }
    entries_.erase(entries_.begin() + index);
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
    if (observer_) {
        observer_->listReset();
    }
}

void StringList::assign(std::vector<std::string> entries)
{
    entries_ = std::move(entries);
    selected_ = -1;
    if (observer_) {
        observer_->listReset();
    }
}

int StringList::find(std::string_view prefix) const
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (StartsWithNoCase(entries_[i], prefix)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void StringList::select(int index)
{
    if (index < -1 || index >= size()) {
        index = -1;
    }
    selected_ = index;
    if (observer_) {
        observer_->selectionChanged(index);
    }
}

/// The texts offered to a fill: each distinct one once (as first given, and with its letters
/// folded), in blocks that never move, so that views into them stay valid.
struct SortedPrefixFill::Collected {
    static constexpr size_t kBlockSize = size_t { 1 } << 16;

    /// A text offered for the first time, in the order of offering.
    struct Text {
        std::string_view given;
        std::string_view folded;
        size_t order;
    };

    /// Copies `text` into the blocks; gives the copy.
    std::string_view keep(std::string_view text)
    {
        if (text.size() > room) {
            const size_t size = std::max(kBlockSize, text.size());
            blocks.push_back(std::make_unique<char[]>(size));
            next = blocks.back().get();
            room = size;
        }
        std::copy(text.begin(), text.end(), next);
        const std::string_view copy(next, text.size());
        next += text.size();
        room -= text.size();
        return copy;
    }

    std::vector<std::string_view> existing; ///< the list's entries, sorted
    std::vector<std::unique_ptr<char[]>> blocks;
    char* next = nullptr;
    size_t room = 0;
    std::vector<Text> texts;
    /// The folded texts offered so far: a text offered again is dropped at once (most texts of
    /// a database are repeats).
    std::unordered_set<std::string_view> seen;
    std::string folding; ///< scratch for folding a text before it is looked up
};

SortedPrefixFill::SortedPrefixFill(StringList& list) : list_(list), collected_(std::make_unique<Collected>())
{
    collected_->existing.assign(list.entries().begin(), list.entries().end());
    std::stable_sort(collected_->existing.begin(), collected_->existing.end(), LessNoCase {});
}

SortedPrefixFill::~SortedPrefixFill() = default;

void SortedPrefixFill::add(std::string_view text)
{
    Collected& c = *collected_;
    c.folding.resize(text.size());
    std::transform(text.begin(), text.end(), c.folding.begin(),
                   [](char ch) { return static_cast<char>(Fold(ch)); });
    if (c.seen.find(c.folding) != c.seen.end()) {
        return;
    }
    const std::string_view folded = c.keep(c.folding);
    c.seen.insert(folded);
    c.texts.push_back({ c.keep(text), folded, c.texts.size() });
}

void SortedPrefixFill::commit()
{
    Collected& c = *collected_;
    std::vector<Collected::Text>& texts = c.texts;
    // Folded texts compare byte for byte as CompareNoCase compares the texts; no two are equal.
    std::sort(texts.begin(), texts.end(),
              [](const Collected::Text& a, const Collected::Text& b) { return a.folded < b.folded; });

    // A text is refused when an entry begins with it, or a text offered before it does. The
    // texts that begin with texts[i] follow it at once in sorted order; walking from the end,
    // a stack holds the texts already passed, each with the earliest order among itself and the
    // texts that begin with it, so that popping what begins with texts[i] gives the earliest
    // order of all of them.
    std::vector<bool> refused(texts.size(), false);
    std::vector<std::pair<std::string_view, size_t>> passed;
    for (size_t i = texts.size(); i-- > 0;) {
        const Collected::Text& t = texts[i];
        size_t earliest = t.order;
        while (!passed.empty() && passed.back().first.starts_with(t.folded)) {
            earliest = std::min(earliest, passed.back().second);
            passed.pop_back();
        }
        const auto it = std::lower_bound(c.existing.begin(), c.existing.end(), t.given, LessNoCase {});
        const bool entryBegins = it != c.existing.end() && StartsWithNoCase(*it, t.given);
        refused[i] = entryBegins || earliest < t.order;
        passed.emplace_back(t.folded, earliest);
    }

    std::vector<std::string_view> added;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!refused[i]) {
            added.push_back(texts[i].given);
        }
    }
    if (added.empty()) {
        collected_ = std::make_unique<Collected>();
        return;
    }
    // A text added equals no entry (the entry would begin with it), so merging the entries, in
    // their order, with the sorted new texts gives what one addSorted per text would.
    const std::vector<std::string>& entries = list_.entries();
    std::vector<std::string> merged;
    merged.reserve(entries.size() + added.size());
    auto next = added.begin();
    for (const std::string& entry : entries) {
        while (next != added.end() && CompareNoCase(*next, entry) < 0) {
            merged.emplace_back(*next++);
        }
        merged.push_back(entry);
    }
    while (next != added.end()) {
        merged.emplace_back(*next++);
    }
    collected_ = std::make_unique<Collected>();
    list_.assign(std::move(merged));
}

} // namespace iw
