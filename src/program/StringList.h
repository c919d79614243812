#pragma once
// A list of texts with the lookup rules of the program's list controls: addSorted puts an entry
// at its alphabetical place without regard to case, insertAt and append keep the given place,
// find gives the first entry from the top that begins with a text, letters compared without
// regard to case. A shown list (a drop-down of the main window) is a model over one of these;
// the hidden lists are plain StringLists.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

class StringList {
public:
    /// Told after every change, so that a view over the list can follow.
    struct Observer {
        virtual ~Observer() = default;
        virtual void listReset() = 0; ///< contents changed wholesale
        virtual void entryInserted(int index) = 0;
        virtual void selectionChanged(int index) = 0;
    };

    int size() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    const std::string& at(int index) const { return entries_[static_cast<size_t>(index)]; }
    const std::vector<std::string>& entries() const { return entries_; }

    void clear();
    /// Adds at the alphabetical place (case-insensitive, after equal entries); gives the index.
    int addSorted(std::string entry);
    int append(std::string entry);
    /// Inserts at `index` (clamped to 0..size()).
    int insertAt(int index, std::string entry);
    /// Removes the entry at `index` (nothing outside the list); a selection after it moves up
    /// with its entry, a selection of it is cleared.
    void removeAt(int index);
    /// Replaces all entries at once (one reset notice); the caller gives them in list order.
    void assign(std::vector<std::string> entries);

    /// Index of the first entry that begins with `prefix` (case-insensitive), or -1.
    int find(std::string_view prefix) const;

    /// The selected entry, -1 for none.
    int selected() const { return selected_; }
    void select(int index);

    void setObserver(Observer* observer) { observer_ = observer; }

private:
    std::vector<std::string> entries_;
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
/// passes, in order, on a sorted list. The texts are only collected as they come (a repeat is
/// dropped at once) and decided at commit() by one sort, so that filling a list from a whole
/// database costs O(n log n) with no tree node per text; the list changes only at commit(), with
/// one reset notice. The list must not change between construction and commit().
class SortedPrefixFill {
public:
    explicit SortedPrefixFill(StringList& list);
    ~SortedPrefixFill();
    SortedPrefixFill(const SortedPrefixFill&) = delete;
    SortedPrefixFill& operator=(const SortedPrefixFill&) = delete;

    /// Offers `text`: it is added unless an entry of the list, or a text offered before, begins
    /// with it. (A text offered before that begins with it was either added, or refused for an
    /// entry or an earlier text that begins with it too; so this is the same as "unless an
    /// entry or a text added before begins with it".)
    void add(std::string_view text);
    /// Puts the texts added into the list at their alphabetical places. Nothing happens to a list
    /// when no text was added.
    void commit();

private:
    struct Collected;
    StringList& list_;
    std::unique_ptr<Collected> collected_;
};

} // namespace iw
