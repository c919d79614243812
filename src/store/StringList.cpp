/*
 * Keeps a list of texts with one selected index, and tells an observer, if one is set, after each
 * change. Single entries go in through insertAt, which keeps the selection on the entry it was on;
 * clear and assign drop the selection. Sorting and prefix search both rest on CompareNoCase, which
 * compares byte by byte.
 */
#include "store/StringList.h"

#include <algorithm>
#include <cctype>

namespace iw {

namespace {
// The cast comes first because tolower takes no negative value but EOF, and a byte above 127 is
// negative where char is signed.
unsigned char Fold(char c) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))); }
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
    // The list must already be in this order. An entry equal but for case goes behind those
    // already there.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), entry,
                               [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    return insertAt(static_cast<int>(it - entries_.begin()), std::move(entry));
}

int StringList::append(std::string entry) { return insertAt(size(), std::move(entry)); }

int StringList::insertAt(int index, std::string entry)
{
    index = std::clamp(index, 0, size());
    entries_.insert(entries_.begin() + index, std::move(entry));
    // With entry 2 selected, an insertion at 2 moves the selection to 3; -1 is below any index and
    // stays.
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

} // namespace iw
