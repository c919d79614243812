/*
 * Carries a search from the stated query to the message shown. The query model edits copies and
 * writes them into the program's settings and query only on OK; the results model then scans with
 * that stored query and keeps one selection. The chosen result is shown either by its position in
 * the current database or by opening the database it names. Because the query lives in Program,
 * the results dialog can also be opened by itself.
 */
#include "reader/SearchDialogs.h"

#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "reader/Loading.h"
#include "reader/MessageView.h"
#include "store/Text.h"

namespace iw {

namespace {

/// The width of a database list entry that names its database.
constexpr size_t kDatabaseEntryWidth = 25;

// Counts bytes; a text shorter than `width` is returned whole.
std::string Cut(std::string_view text, size_t width)
{
    return std::string(text.substr(0, width));
}

} // namespace

// The texts and choices are copies, so closing the dialog without OK leaves the program's query
// and settings as they were.
SearchQueryModel::SearchQueryModel(Program& program)
    : from(TrimRight(program.header.field(HeaderField::from))),
      to(TrimRight(program.header.field(HeaderField::to))),
      subject(TrimRight(program.header.field(HeaderField::subject))), body(program.query.Body),
      choices(program.query), program_(program)
{}

const StringList& SearchQueryModel::names() const
{
    return program_.lists.NameList;
}

const StringList& SearchQueryModel::subjects() const
{
    return program_.lists.SubjectList;
}

void SearchQueryModel::help()
{
    ShowHelpLines(program_, SearchQueryHelpLines());
}

void SearchQueryModel::ok()
{
    program_.settings.QueryFrom = Cut(from, kQueryTextWidth);
    program_.settings.QueryTo = Cut(to, kQueryTextWidth);
    program_.settings.QuerySubject = Cut(subject, kQueryTextWidth);
    program_.query = choices;
    // Must follow the assignment of `choices`, whose own Body is still the text from when the
    // dialog opened and would overwrite the edited one.
    program_.query.Body = Cut(body, kQueryBodyWidth);
    accepted_ = true;
}

SearchResultsModel::SearchResultsModel(Program& program) : program_(program), scan_(program, program.query) {}

void SearchResultsModel::run(const std::function<bool()>& keepGoing)
{
    scan_.run(keepGoing);
    // Only a missing selection is filled in, so a row picked while the scan was calling
    // `keepGoing` stays selected.
    if (selected_ < 0 && !results().empty()) {
        selected_ = 0;
    }
}

std::string SearchResultsModel::displayText(const SearchResult& result)
{
    return result.database.empty() ? result.entry : result.database + ": " + result.entry;
}

// An index outside the results is ignored and the earlier selection stays, so `selected_` is -1 or
// a valid row.
void SearchResultsModel::select(int index)
{
    if (index >= 0 && index < static_cast<int>(results().size())) {
        selected_ = index;
    }
}

void SearchResultsModel::help()
{
    ShowHelpLines(program_, SearchResultsHelpLines());
}

// Copies the selected result into `chosen_`. With nothing selected `chosen_` stays empty, and
// OpenSearchResults then shows no message.
void SearchResultsModel::ok()
{
    if (selected_ >= 0 && selected_ < static_cast<int>(results().size())) {
        chosen_ = results()[static_cast<size_t>(selected_)];
    }
}

HelpLines SearchQueryHelpLines()
{
    return { "SEARCH QUERY lets you search the present", "database for any combination of message fields.",
             "You will be shown a list of search results,",
             "which you can view one or all. The list is recallable",
             "at any time without searching again." };
}

HelpLines SearchResultsHelpLines()
{
    return { "", "This dialog shows the results of the last database query.",
             "If it is blank, you need to use the query button first.",
             "To go to a message, click on it and select OK.", "" };
}

void OpenSearchQuery(Program& program)
{
    PlaySoundFile(program, kSearchQuerySound);
    SearchQueryModel model(program);
    program.ports.dialogs.run(program, model);
    if (!model.accepted()) {
        return;
    }
    program.ports.window.redraw();
    OpenSearchResults(program);
}

void OpenSearchResults(Program& program)
{
    PlaySoundFile(program, kSearchResultsSound);
    SearchResultsModel model(program);
    program.ports.dialogs.run(program, model);
    if (model.chosen()) {
        ShowSearchResult(program, *model.chosen());
    }
}

void ShowSearchResult(Program& program, const SearchResult& result)
{
    if (!result.database.empty()) {
        const StringList& databases = program.lists.DatabaseList;
        for (int i = 0; i < databases.size(); ++i) {
            // The entry's first 25 bytes must equal the whole stored name, blanks included; the
            // first matching entry is opened.
            if (databases.at(i).substr(0, kDatabaseEntryWidth) == result.database) {
                ChooseDatabaseAt(program, i, result.position);
                return;
            }
        }
        return; // the database has left the list since the search
    }
    // Positions count from 1, so with 40 messages 1 to 40 are accepted and 0 or 41 does nothing.
    if (result.position < 1 || result.position > program.run.MessageCount) {
        return;
    }
    program.settings.MessagePosition = result.position;
    // The position counts along all messages, so the reading list has to be switched to match
    // before ShowMessage runs.
    program.run.ReadingList = ReadingListKind::all;
    ShowMessage(program);
}

} // namespace iw
