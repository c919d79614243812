#pragma once
// The Search Query and Search Results dialogs: the query is stated in the one and run by the
// other, which lists the messages found and shows the one chosen. The query stays for the run,
// so the results can be recalled at any time without asking again.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/SearchQuery.h"
#include "program/StringList.h"
#include "store/Search.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kSearchQuerySound = "trekdoor.wav";
inline constexpr std::string_view kSearchResultsSound = "you_rang.wav";

/// One opening of the Search Query dialog.
class SearchQueryModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::search_query; }

    /// The From, To and Subject fields start with the current header's from, to and subject
    /// without trailing blanks (a text of blanks keeps one blank); the body field with the body
    /// text of the query; the boxes and And/Or as the query holds them.
    explicit SearchQueryModel(Program& program);

    /// What the From and To fields offer (the names met) and the Subject field (the subjects).
    const StringList& names() const;
    const StringList& subjects() const;

    std::string from;
    std::string to;
    std::string subject;
    std::string body;
    SearchQuery choices;

    /// "Help": the help box with the dialog's five lines.
    void help();
    /// OK: the three texts (their first 24 characters) go into the settings, the body text (its
    /// first 60) and the choices into the query.
    void ok();
    bool accepted() const { return accepted_; }

private:
    Program& program_;
    bool accepted_ = false;
};

/// One opening of the Search Results dialog: the query run over the current database (or every
/// database), its results in database order, and the result chosen.
class SearchResultsModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::search_results; }

    explicit SearchResultsModel(Program& program);

    /// Runs the query (SearchScan::run): `keepGoing` is asked now and then while bodies or other
    /// databases are read and may stop the run. The first result is then selected, unless one was
    /// selected while the run went on. Throws
    /// FatalFileError.
    void run(const std::function<bool()>& keepGoing = {});
    const std::vector<SearchResult>& results() const { return scan_.results(); }
    bool stopped() const { return scan_.stopped(); }
    /// The text a result shows: its entry, after its database's name when it is another's.
    static std::string displayText(const SearchResult& result);

    /// The result selected, -1 for none.
    int selected() const { return selected_; }
    void select(int index);
    /// "Help": the help box with the dialog's five lines.
    void help();
    /// OK: the selected result is the chosen one (none with an empty list).
    void ok();
    const std::optional<SearchResult>& chosen() const { return chosen_; }

private:
    Program& program_;
    SearchScan scan_;
    int selected_ = -1;
    std::optional<SearchResult> chosen_;
};

HelpLines SearchQueryHelpLines();
HelpLines SearchResultsHelpLines();

/// Button 513 and menu command 201: plays "trekdoor.wav" and opens the Search Query dialog;
/// after OK the window is repainted and the results dialog runs (OpenSearchResults).
void OpenSearchQuery(Program& program);

/// Button 510 and menu command 202: plays "you_rang.wav" and opens the Search Results dialog.
/// After OK with a chosen result the message of that result is shown, read along all messages:
/// the very message the result was found at, even when another has the same entry text. A
/// result of another database opens that database at it.
void OpenSearchResults(Program& program);

/// Shows the message of `result` (as OpenSearchResults does after OK).
void ShowSearchResult(Program& program, const SearchResult& result);

} // namespace iw
