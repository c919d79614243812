#include "program/StringList.h"

#include <algorithm>
#include <cstdint>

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

SortedPrefixFill::SortedPrefixFill(StringList& list) : list_(list)
{
    existing_.assign(list.entries().begin(), list.entries().end());
    std::stable_sort(existing_.begin(), existing_.end(), LessNoCase {});
}

template <typename Sorted>
bool SortedPrefixFill::HoldsPrefix(const Sorted& sorted, std::string_view prefix)
{
    // Every text that begins with `prefix` sorts at or after it, and before any text that does
    // not, so the first text not below `prefix` is the one to look at.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix, LessNoCase {});
    return it != sorted.end() && StartsWithNoCase(*it, prefix);
}

void SortedPrefixFill::add(std::string_view text)
{
    if (offered_.find(text) != offered_.end()) {
        return;
    }
    offered_.emplace(text);
    if (HoldsPrefix(existing_, text)) {
        return;
    }
    const auto it = added_.lower_bound(text);
    if (it != added_.end() && StartsWithNoCase(*it, text)) {
        return;
    }
    added_.emplace_hint(it, text);
}

void SortedPrefixFill::commit()
{
    offered_.clear();
    if (added_.empty()) {
        return;
    }
    // A text added equals no entry (the entry would begin with it), so merging the entries, in
    // their order, with the sorted new texts gives what one addSorted per text would.
    const std::vector<std::string>& entries = list_.entries();
    std::vector<std::string> merged;
    merged.reserve(entries.size() + added_.size());
    auto next = added_.begin();
    for (const std::string& entry : entries) {
        while (next != added_.end() && CompareNoCase(*next, entry) < 0) {
            merged.push_back(std::move(added_.extract(next++).value()));
        }
        merged.push_back(entry);
    }
    while (next != added_.end()) {
        merged.push_back(std::move(added_.extract(next++).value()));
    }
    existing_.clear();
    list_.assign(std::move(merged));
}

} // namespace iw
