#include "program/StringList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace iw {

namespace {
// ASCII letters only, whatever the locale: the lists sort bytes of code page 437 texts.
unsigned char Fold(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

constexpr uint64_t kFnvBasis = 14695981039346656037u;
constexpr uint64_t kFnvPrime = 1099511628211u;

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
    uint64_t hash = kFnvBasis; // FNV-1a
    for (char c : text) {
        hash = (hash ^ Fold(c)) * kFnvPrime;
    }
    return static_cast<size_t>(hash);
}

namespace {
/// The first block of a table holds this much; each next one as much as the table holds so
/// far, up to kLargestBlock (more only for a longer text). Small lists stay small; a large one
/// wastes at most part of its last block.
constexpr size_t kSmallestBlock = 256;
constexpr size_t kLargestBlock = size_t { 256 } << 10;
} // namespace

std::string_view TextTable::operator[](size_t index) const
{
    const uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    const uint32_t end = ends_[index];
    if (begin == end) {
        return {};
    }
    // A text lies wholly in the last block that starts at or before its beginning.
    const auto block = std::upper_bound(blocks_.begin(), blocks_.end(), begin,
                                        [](uint32_t at, const Block& b) { return at < b.start; }) -
                       1;
    return { block->chars.get() + (begin - block->start), end - begin };
}

size_t TextTable::capacityBytes() const
{
    size_t bytes = ends_.capacity() * sizeof(uint32_t) + blocks_.capacity() * sizeof(Block);
    for (const Block& block : blocks_) {
        bytes += block.capacity;
    }
    return bytes;
}

char* TextTable::room(size_t length)
{
    const size_t used = characters();
    if (length > std::numeric_limits<uint32_t>::max() - used) {
        throw std::length_error("a list holds at most 4 GiB of text");
    }
    if (!blocks_.empty()) {
        Block& last = blocks_.back();
        const size_t filled = used - last.start;
        if (last.capacity - filled >= length) {
            return last.chars.get() + filled;
        }
    }
    const size_t grown = std::clamp(used, kSmallestBlock, kLargestBlock);
    const size_t capacity =
        std::min<size_t>(std::max({ length, reserved_, grown }), std::numeric_limits<uint32_t>::max());
    reserved_ = 0;
    blocks_.push_back({ std::make_unique_for_overwrite<char[]>(capacity), static_cast<uint32_t>(used),
                        static_cast<uint32_t>(capacity) });
    return blocks_.back().chars.get();
}

void TextTable::push_back(std::initializer_list<std::string_view> parts)
{
    size_t length = 0;
    for (std::string_view part : parts) {
        length += part.size();
    }
    // A new block leaves the old ones where they are, so a part may be a text of this table.
    char* to = room(length);
    for (std::string_view part : parts) {
        to = std::copy(part.begin(), part.end(), to);
    }
    ends_.push_back(static_cast<uint32_t>(characters() + length));
}

void TextTable::insert(size_t index, std::string_view text)
{
    if (index >= ends_.size()) {
        push_back(text);
        return;
    }
    TextTable copy;
    copy.reserve(size() + 1, characters() + text.size());
    for (size_t i = 0; i < size(); ++i) {
        if (i == index) {
            copy.push_back(text);
        }
        copy.push_back((*this)[i]);
    }
    *this = std::move(copy);
}

void TextTable::keepOnly(const std::vector<bool>& keep)
{
    size_t texts = 0;
    size_t chars = 0;
    for (size_t i = 0; i < size(); ++i) {
        if (keep[i]) {
            ++texts;
            chars += (*this)[i].size();
        }
    }
    if (texts == size()) {
        return;
    }
    TextTable copy;
    copy.reserve(texts, chars);
    for (size_t i = 0; i < size(); ++i) {
        if (keep[i]) {
            copy.push_back((*this)[i]);
        }
    }
    *this = std::move(copy);
}

void TextTable::clear()
{
    *this = TextTable();
}

void TextTable::reserve(size_t texts, size_t characters)
{
    ends_.reserve(size() + texts);
    if (!blocks_.empty()) {
        const Block& last = blocks_.back();
        if (last.capacity - (this->characters() - last.start) >= characters) {
            return;
        }
    }
    reserved_ = characters;
}

StringList::StringList(StringList&& other) noexcept
    : texts_(std::move(other.texts_)), selected_(std::exchange(other.selected_, -1))
{}

StringList& StringList::operator=(StringList&& other) noexcept
{
    if (this != &other) {
        texts_ = std::move(other.texts_);
        selected_ = std::exchange(other.selected_, -1);
        if (observer_) {
            observer_->listReset();
        }
    }
    return *this;
}

std::vector<std::string> StringList::entries() const
{
    std::vector<std::string> copy;
    copy.reserve(texts_.size());
    for (size_t i = 0; i < texts_.size(); ++i) {
        copy.emplace_back(texts_[i]);
    }
    return copy;
}

void StringList::clear()
{
    texts_ = TextTable();
    selected_ = -1;
    if (observer_) {
        observer_->listReset();
    }
}

int StringList::addSorted(std::string_view entry)
{
    // The first entry after every entry not greater than `entry`.
    int low = 0;
    int high = size();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareNoCase(entry, at(mid)) < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return insertAt(low, entry);
}

int StringList::append(std::string_view entry)
{
    return insertAt(size(), entry);
}

int StringList::insertAt(int index, std::string_view entry)
{
    index = std::clamp(index, 0, size());
    texts_.insert(static_cast<size_t>(index), entry);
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
    std::vector<bool> keep(static_cast<size_t>(size()), true);
    keep[static_cast<size_t>(index)] = false;
    texts_.keepOnly(keep);
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
    if (observer_) {
        observer_->listReset();
    }
}

void StringList::assign(const std::vector<std::string>& entries)
{
    TextTable texts;
    size_t characters = 0;
    for (const std::string& entry : entries) {
        characters += entry.size();
    }
    texts.reserve(entries.size(), characters);
    for (const std::string& entry : entries) {
        texts.push_back(entry);
    }
    assign(std::move(texts));
}

void StringList::assign(TextTable entries)
{
    texts_ = std::move(entries);
    selected_ = -1;
    if (observer_) {
        observer_->listReset();
    }
}

int StringList::find(std::string_view prefix) const
{
    for (size_t i = 0; i < texts_.size(); ++i) {
        if (StartsWithNoCase(texts_[i], prefix)) {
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

namespace {

/// Eight folded letters of `text` from `from` on, the first in the highest byte, zeros past its
/// end: comparing two such words compares those letters as CompareNoCase does.
uint64_t FoldedWord(std::string_view text, size_t from)
{
    uint64_t word = 0;
    for (size_t k = from; k < from + 8; ++k) {
        word = (word << 8) | (k < text.size() ? Fold(text[k]) : 0u);
    }
    return word;
}

/// A text of a table in a sort: its index and size, and sixteen of its folded letters.
struct SortKey {
    uint64_t high;
    uint64_t low;
    uint32_t index;
    uint32_t size;

    bool sameLetters(const SortKey& other) const { return high == other.high && low == other.low; }
    bool fewerLetters(const SortKey& other) const
    {
        return high != other.high ? high < other.high : low < other.low;
    }
};

/// Sorts `keys` as CompareNoCase orders their texts in `texts`, texts equal without regard to
/// case by index. Sixteen letters at a time: a range of keys whose texts share their first
/// `depth` letters is sorted by the next sixteen, and only the runs still equal there, of texts
/// going on past them, are sorted again further on. So each comparison reads the keys alone,
/// and a text is read once per sixteen letters that it shares with another (most texts once,
/// in the order of the table), not once per comparison.
void SortByFoldedText(std::vector<SortKey>& keys, const TextTable& texts)
{
    struct Range {
        size_t begin;
        size_t end;
        size_t depth;
    };
    std::vector<Range> todo { { 0, keys.size(), 0 } };
    while (!todo.empty()) {
        const Range range = todo.back();
        todo.pop_back();
        const auto first = keys.begin() + static_cast<std::ptrdiff_t>(range.begin);
        const auto last = keys.begin() + static_cast<std::ptrdiff_t>(range.end);
        for (auto k = first; k != last; ++k) {
            const std::string_view text = texts[k->index];
            k->high = FoldedWord(text, range.depth);
            k->low = FoldedWord(text, range.depth + 8);
        }
        // Equal words: a text that ends within them begins every longer one (what lies past its
        // end reads as zeros), so it goes first, the shorter first; a text that goes on is
        // decided further on.
        const size_t ends = range.depth + 16;
        auto rank = [ends](const SortKey& k) { return k.size <= ends ? k.size : UINT32_MAX; };
        std::sort(first, last, [&rank](const SortKey& a, const SortKey& b) {
            if (!a.sameLetters(b)) {
                return a.fewerLetters(b);
            }
            if (rank(a) != rank(b)) {
                return rank(a) < rank(b);
            }
            return a.index < b.index;
        });
        for (auto run = first; run != last;) {
            auto next = run + 1;
            while (next != last && next->sameLetters(*run)) {
                ++next;
            }
            auto goesOn = std::find_if(run, next, [ends](const SortKey& k) { return k.size > ends; });
            if (next - goesOn > 1) {
                todo.push_back({ static_cast<size_t>(goesOn - keys.begin()),
                                 static_cast<size_t>(next - keys.begin()), ends });
            }
            run = next;
        }
    }
}

} // namespace

/// The texts offered to a fill, as given and in the order of offering, with a flat hash table
/// over their folded letters that finds a repeat. The table takes the first `limit` distinct
/// texts only, so that it stays small enough to be quick to look into (names, the texts that
/// repeat most, are rarely more); the texts after those are kept whether they repeat or not,
/// and the sort at the end drops the repeats among them.
struct SortedPrefixFill::Collected {
    explicit Collected(size_t limit) : limit(limit) {}

    /// A slot of the hash table: the text's hash in the high half, its index + 1 in the low half;
    /// 0 is a free slot.
    static constexpr uint64_t kIndexMask = 0xFFFFFFFFu;

    size_t limit;
    size_t tabled = 0; ///< the texts in the hash table
    TextTable texts;
    /// The withdrawable texts: their index in `texts` and their tag. They are not in the hash
    /// table, so that a text offered after one, equal to it, is kept for the case it goes.
    std::vector<std::pair<uint32_t, int64_t>> withdrawable;
    std::vector<uint64_t> slots;
    std::string folding; ///< scratch: the text in hand, folded

    static uint32_t Hash(std::string_view folded)
    {
        uint64_t hash = kFnvBasis;
        for (char c : folded) {
            hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
        }
        return static_cast<uint32_t>(hash ^ (hash >> 32));
    }

    /// Puts the folded letters of `text`, the next text offered, into `folding`; throws
    /// std::length_error when the fill holds as many texts as its indexes can name.
    void fold(std::string_view text)
    {
        if (texts.size() == std::numeric_limits<uint32_t>::max() - 1) {
            throw std::length_error("a fill holds fewer than 4 G texts");
        }
        folding.resize(text.size());
        std::transform(text.begin(), text.end(), folding.begin(),
                       [](char ch) { return static_cast<char>(Fold(ch)); });
    }

    /// Doubles the table (or makes its first one) and moves every slot in use to its place there.
    void grow()
    {
        std::vector<uint64_t> old(std::max<size_t>(1024, slots.size() * 2), 0);
        old.swap(slots);
        const size_t mask = slots.size() - 1;
        for (uint64_t slot : old) {
            if (slot != 0) {
                size_t at = (slot >> 32) & mask;
                while (slots[at] != 0) {
                    at = (at + 1) & mask;
                }
                slots[at] = slot;
            }
        }
    }

    /// Whether the hash table holds a text equal to `folding` without regard to case.
    bool tabledAlready() const
    {
        if (slots.empty()) {
            return false;
        }
        const uint32_t hash = Hash(folding);
        const size_t mask = slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const uint64_t slot = slots[at];
            if (slot == 0) {
                return false;
            }
            if (static_cast<uint32_t>(slot >> 32) == hash &&
                CompareNoCase(texts[(slot & kIndexMask) - 1], folding) == 0) {
                return true;
            }
        }
    }

    /// Adds `text` (whose folded letters are in `folding`) unless the hash table holds a text
    /// equal to it without regard to case.
    void addOnce(std::string_view text)
    {
        // At most three quarters of the slots in use keeps the probes short.
        const bool tabling = tabled < limit;
        if (tabling && (tabled + 1) * 4 > slots.size() * 3) {
            grow();
        }
        const uint32_t hash = Hash(folding);
        const size_t mask = slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const uint64_t slot = slots[at];
            if (slot == 0) {
                if (tabling) {
                    slots[at] = (static_cast<uint64_t>(hash) << 32) | (texts.size() + 1);
                    ++tabled;
                }
                texts.push_back(text);
                return;
            }
            if (static_cast<uint32_t>(slot >> 32) == hash &&
                CompareNoCase(texts[(slot & kIndexMask) - 1], folding) == 0) {
                return;
            }
        }
    }
};

SortedPrefixFill::SortedPrefixFill(StringList& list, size_t repeatTableLimit)
    : list_(list), repeatTableLimit_(std::max<size_t>(repeatTableLimit, 1)),
      collected_(std::make_unique<Collected>(repeatTableLimit_))
{}

SortedPrefixFill::~SortedPrefixFill() = default;

void SortedPrefixFill::add(std::string_view text)
{
    Collected& c = *collected_;
    c.fold(text);
    c.addOnce(text);
}

void SortedPrefixFill::addWithdrawable(std::string_view text, int64_t tag)
{
    Collected& c = *collected_;
    c.fold(text);
    if (c.tabledAlready()) {
        return; // an equal text offered before for good: this one changes nothing either way
    }
    c.withdrawable.emplace_back(static_cast<uint32_t>(c.texts.size()), tag);
    c.texts.push_back(text);
}

void SortedPrefixFill::commit(const std::vector<int64_t>& withdrawn)
{
    TextTable offered = std::move(collected_->texts);
    std::vector<bool> gone;
    if (!withdrawn.empty()) {
        for (const auto& [index, tag] : collected_->withdrawable) {
            if (std::binary_search(withdrawn.begin(), withdrawn.end(), tag)) {
                gone.resize(offered.size(), false);
                gone[index] = true;
            }
        }
    }
    collected_ = std::make_unique<Collected>(repeatTableLimit_); // the hash table is not needed any more
    if (!gone.empty()) {
        std::vector<bool> keep(gone.size());
        std::transform(gone.begin(), gone.end(), keep.begin(), [](bool g) { return !g; });
        offered.keepOnly(keep); // the order of offering stays: the texts keep their order
    }
    if (offered.empty()) {
        return;
    }

    // The texts in sorted order, each with its order of offering (its index in `offered`),
    // each text once: of texts equal without regard to case (which the sort puts together, in
    // the order of offering) the first offered.
    TextTable sorted;
    std::vector<uint32_t> order;
    order.reserve(offered.size());
    {
        std::vector<SortKey> keys(offered.size());
        for (size_t i = 0; i < offered.size(); ++i) {
            keys[i] = { 0, 0, static_cast<uint32_t>(i), static_cast<uint32_t>(offered[i].size()) };
        }
        SortByFoldedText(keys, offered);
        sorted.reserve(offered.size(), offered.characters());
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string_view text = offered[keys[i].index];
            if (i > 0 && keys[i].size == keys[i - 1].size && keys[i].sameLetters(keys[i - 1]) &&
                CompareNoCase(text, sorted[sorted.size() - 1]) == 0) {
                continue;
            }
            sorted.push_back(text);
            order.push_back(keys[i].index);
        }
    }
    offered = TextTable();

    // The entries of the list, sorted (a stable sort: a list filled by addSorted already is).
    std::vector<uint32_t> existing(static_cast<size_t>(list_.size()));
    for (size_t i = 0; i < existing.size(); ++i) {
        existing[i] = static_cast<uint32_t>(i);
    }
    std::stable_sort(existing.begin(), existing.end(), [this](uint32_t a, uint32_t b) {
        return CompareNoCase(list_.at(static_cast<int>(a)), list_.at(static_cast<int>(b))) < 0;
    });

    // A text is refused when an entry begins with it, or a text offered before it does. The
    // texts that begin with a text follow it at once in sorted order; walking from the end,
    // a stack holds the texts already passed, each with the earliest order among itself and the
    // texts that begin with it, so that popping what begins with the text in hand gives the
    // earliest order of all of them.
    std::vector<bool> keep(sorted.size(), true);
    std::vector<std::pair<uint32_t, uint32_t>> passed; // (sorted position, earliest order)
    size_t kept = 0;
    for (size_t i = sorted.size(); i-- > 0;) {
        const std::string_view text = sorted[i];
        uint32_t earliest = order[i];
        while (!passed.empty() && StartsWithNoCase(sorted[passed.back().first], text)) {
            earliest = std::min(earliest, passed.back().second);
            passed.pop_back();
        }
        bool entryBegins = false;
        if (!existing.empty()) {
            const auto it = std::lower_bound(existing.begin(), existing.end(), text,
                                             [this](uint32_t e, std::string_view t) {
                                                 return CompareNoCase(list_.at(static_cast<int>(e)), t) < 0;
                                             });
            entryBegins = it != existing.end() && StartsWithNoCase(list_.at(static_cast<int>(*it)), text);
        }
        keep[i] = !entryBegins && earliest == order[i];
        kept += keep[i] ? 1 : 0;
        passed.emplace_back(static_cast<uint32_t>(i), earliest);
    }
    passed = {};
    order = {};
    if (kept == 0) {
        return;
    }
    if (list_.empty()) {
        sorted.keepOnly(keep);
        list_.assign(std::move(sorted));
        return;
    }
    // A text added equals no entry (the entry would begin with it), so merging the entries, in
    // their order, with the sorted new texts gives what one addSorted per text would.
    TextTable merged;
    merged.reserve(static_cast<size_t>(list_.size()) + kept,
                   list_.texts().characters() + sorted.characters());
    size_t next = 0;
    auto putAddedBefore = [&](const std::string_view* entry) {
        for (; next < sorted.size(); ++next) {
            if (!keep[next]) {
                continue;
            }
            if (entry != nullptr && CompareNoCase(sorted[next], *entry) >= 0) {
                return;
            }
            merged.push_back(sorted[next]);
        }
    };
    for (int e = 0; e < list_.size(); ++e) {
        const std::string_view entry = list_.at(e);
        putAddedBefore(&entry);
        merged.push_back(entry);
    }
    putAddedBefore(nullptr);
    list_.assign(std::move(merged));
}

} // namespace iw
