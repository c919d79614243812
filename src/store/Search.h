#pragma once
// Finding messages by a query: the rules that match one message, and the scan that runs a query
// over the current database (or every database) and lists the messages found.
//
// The From, To and Subject fields match the parts of a message list entry (short sender " > "
// short addressee " : " subject); the body field matches the record's body bytes, read through
// the record walk. Every match is a plain substring test with letter case counting, and an
// empty query text is found nowhere.

#include "program/SearchQuery.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

/// The three parts of a message list entry: from is the text before the first ">", to runs from
/// the first ">" up to, not including, the first ":", subject from that ":" to the end. A part
/// whose mark is missing is empty.
struct EntryParts {
    std::string_view from;
    std::string_view to;
    std::string_view subject;
};
EntryParts SplitEntryText(std::string_view entry);

/// The texts a query looks for (the settings' three and the query's body text).
struct QueryTexts {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;
};
QueryTexts QueryTextsOf(const Program& program);

/// Whether `text` holds `part`, letter case counting; an empty `part` is found nowhere.
bool HoldsQueryText(std::string_view text, std::string_view part);

/// Whether a message matches: each ticked field takes part, and matches when its part of
/// `entry` holds its text (the body when `bodyHolds` says the body holds the body text). With
/// And every taking part field must match, so no box ticked matches every entry; with Or at
/// least one, so no box ticked matches none.
bool MatchesQuery(const SearchQuery& query, const QueryTexts& texts, std::string_view entry, bool bodyHolds);

/// Whether the query needs the records' bodies (the body field ticked).
inline bool NeedsBodies(const SearchQuery& query)
{
    return query.BodyTicked;
}

/// One message found: its entry text, its position in its database's message list (from 1),
/// and its database (its database list entry; empty for the current database).
struct SearchResult {
    std::string entry;
    int32_t position = 0;
    std::string database;
    bool operator==(const SearchResult&) const = default;
};

/// A database the scan runs over: its list entry and its file (none when it has no file).
struct SearchTarget {
    std::string database; ///< empty for the current database
    std::optional<std::filesystem::path> file;
};

/// The databases a query runs over: the current one alone, or with Search ALL the current one
/// first and then every other entry of the database list, in list order.
std::vector<SearchTarget> SearchTargets(const Program& program, const SearchQuery& query);

/// One run of a query. The current database's header fields come from the message list (no
/// file is read unless the body takes part); another database's, and every body, from one
/// record walk over its file. A record of the current database that the list does not hold (the
/// file changed since it was loaded) is passed over.
class SearchScan {
public:
    SearchScan(const Program& program, SearchQuery query);

    /// Runs to the end, or until `keepGoing` (asked after every kCheckEvery records walked and
    /// after each database) says false. Results found so far stay. Throws FatalFileError when a
    /// file cannot be read.
    void run(const std::function<bool()>& keepGoing = {});

    const std::vector<SearchResult>& results() const { return results_; }
    /// Whether run() ended before the last database was done.
    bool stopped() const { return stopped_; }

    static constexpr int32_t kCheckEvery = 2048;

private:
    void runEntries();
    void walk(const SearchTarget& target, bool current, const std::function<bool()>& keepGoing);

    const Program& program_;
    SearchQuery query_;
    QueryTexts texts_;
    std::vector<SearchTarget> targets_;
    std::vector<SearchResult> results_;
    bool stopped_ = false;
};

} // namespace iw
