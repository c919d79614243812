#pragma once
// A list of texts with the lookup rules of the program's list controls: addSorted puts an entry
// at its alphabetical place without regard to case, insertAt and append keep the given place,
// find gives the first entry from the top that begins with a text, letters compared without
// regard to case. A shown list (a drop-down of the main window) is a model over one of these;
// the hidden lists are plain StringLists.
//
// The texts of a list lie one after another in a TextTable (a few large blocks of characters),
// each entry known by where it ends: a list of a million entries costs its characters and four
// bytes an entry, with no heap block per entry.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// Texts kept in list order in blocks of characters that never move: a table grows by adding a
/// block (each one larger, up to a limit), so that filling it copies no text twice and leaves
/// no freed copy behind. A view given by operator[] stays valid until the table is cleared,
/// assigned or changed by insert or keepOnly (push_back moves nothing). The table holds at most
/// 4 GiB of characters (std::length_error beyond), far more than a database's lists ever need.
class TextTable {
public:
    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t index) const;
    /// The characters of all texts.
    size_t characters() const { return ends_.empty() ? 0 : ends_.back(); }
    /// The heap bytes the table holds (its capacity), for the memory figures.
    size_t capacityBytes() const;

    /// Appends `text`, which may be a view into this table.
    void push_back(std::string_view text) { push_back({ text }); }
    /// Appends one text made of `parts`, one after another, with no text in between.
    void push_back(std::initializer_list<std::string_view> parts);
    /// Inserts `text` before the entry at `index` (past the end: appended). Copies the table.
    void insert(size_t index, std::string_view text);
    /// Keeps the texts whose `keep` is true (one flag per text), in their order. Copies the table.
    void keepOnly(const std::vector<bool>& keep);
    void clear();
    /// Room for `texts` more texts of `characters` characters in all, in one block.
    void reserve(size_t texts, size_t characters);
    void shrink_to_fit() { ends_.shrink_to_fit(); }

private:
    /// Characters of the texts from `start` on (counted over the whole table).
    struct Block {
        std::unique_ptr<char[]> chars;
        uint32_t start = 0;
        uint32_t capacity = 0;
    };

    /// Where the next `length` characters go: the last block, or a new one.
    char* room(size_t length);

    std::vector<Block> blocks_;
    std::vector<uint32_t> ends_; ///< where each text ends, counted over the whole table
    size_t reserved_ = 0;        ///< the size of the next block, when reserve() asked for one
};

class StringList {
public:
    /// Told after every change, so that a view over the list can follow.
    struct Observer {
        virtual ~Observer() = default;
        virtual void listReset() = 0; ///< contents changed wholesale
        virtual void entryInserted(int index) = 0;
        virtual void selectionChanged(int index) = 0;
    };

    StringList() = default;
    /// A list made from another takes its entries and selection, not its observer.
    StringList(StringList&& other) noexcept;
    /// Takes the entries and the selection of `other` with one reset notice to this list's own
    /// observer, which stays: a view over this list goes on following it.
    StringList& operator=(StringList&& other) noexcept;

    int size() const { return static_cast<int>(texts_.size()); }
    bool empty() const { return texts_.empty(); }
    /// The entry at `index`; the view stays valid until the list next changes.
    std::string_view at(int index) const { return texts_[static_cast<size_t>(index)]; }
    /// A copy of all entries, in list order (for small lists and for tests; a large list is read
    /// by at()).
    std::vector<std::string> entries() const;
    const TextTable& texts() const { return texts_; }

    void clear();
    /// Adds at the alphabetical place (case-insensitive, after equal entries); gives the index.
    int addSorted(std::string_view entry);
    int append(std::string_view entry);
    /// Inserts at `index` (clamped to 0..size()).
    int insertAt(int index, std::string_view entry);
    /// Removes the entry at `index` (nothing outside the list); a selection after it moves up
    /// with its entry, a selection of it is cleared.
    void removeAt(int index);
    /// Replaces all entries at once (one reset notice); the caller gives them in list order.
    void assign(const std::vector<std::string>& entries);
    void assign(TextTable entries);

    /// Index of the first entry that begins with `prefix` (case-insensitive), or -1.
    int find(std::string_view prefix) const;

    /// The selected entry, -1 for none.
    int selected() const { return selected_; }
    void select(int index);

    void setObserver(Observer* observer) { observer_ = observer; }

private:
    TextTable texts_;
    int selected_ = -1;
    Observer* observer_ = nullptr;
};

/// Case-insensitive comparison of 8-bit texts (ASCII letters folded), as the lists sort.
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
/// Whether `text` holds `part` anywhere, letters compared without regard to case. An empty
/// `part` is held by every text.
bool ContainsNoCase(std::string_view text, std::string_view part);

/// Orders texts as CompareNoCase does; finds by string_view without making a string.
struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

/// Hashes and compares texts as equal without regard to case (ASCII letters folded); finds by
/// string_view without making a string.
struct HashNoCase {
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
};
struct EqualNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) == 0; }
};

/// Adds many texts to a sorted list, each one unless an entry already begins with it (letters
/// compared without regard to case), with the result of calling addSorted for each text that
/// passes, in order, on a sorted list. The texts are only collected as they come (each folded
/// once; a repeat of one of the first `repeatTableLimit` distinct texts is dropped at once
/// through a flat hash table) and decided at commit() by one sort, so that filling a list from
/// a whole database costs O(n log n) with no heap block per text; the list changes only at
/// commit(), with one reset notice. The list must not change between construction and commit().
class SortedPrefixFill {
public:
    /// The texts the hash table of repeats takes at most: its slots then stay within the
    /// processor's caches.
    static constexpr size_t kRepeatTableLimit = size_t { 1 } << 16;

    explicit SortedPrefixFill(StringList& list, size_t repeatTableLimit = kRepeatTableLimit);
    ~SortedPrefixFill();
    SortedPrefixFill(const SortedPrefixFill&) = delete;
    SortedPrefixFill& operator=(const SortedPrefixFill&) = delete;

    /// Offers `text`: it is added unless an entry of the list, or a text offered before, begins
    /// with it. (A text offered before that begins with it was either added, or refused for an
    /// entry or an earlier text that begins with it too; so this is the same as "unless an
    /// entry or a text added before begins with it".)
    void add(std::string_view text);
    /// Offers `text` for a record that may yet leave the list's load (`tag` names it): as add,
    /// unless commit is told `tag`; then the list is as if it had never been offered.
    void addWithdrawable(std::string_view text, int64_t tag);
    /// Puts the texts added into the list at their alphabetical places, the offers of the tags
    /// in `withdrawn` (ascending) left out. Nothing happens to a list when no text was added.
    void commit(const std::vector<int64_t>& withdrawn = {});

private:
    struct Collected;
    StringList& list_;
    size_t repeatTableLimit_;
    std::unique_ptr<Collected> collected_;
};

} // namespace iw
