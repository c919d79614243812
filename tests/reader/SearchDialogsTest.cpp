// The search: matching one entry, the scan over the current database and every database, the
// two dialogs' rules and the message shown for a chosen result.

#include "reader/SearchDialogs.h"

#include "program/DatabaseRef.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "store/DatabaseFiles.h"
#include "store/Search.h"
#include "support/ExtensionFixtures.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::MakeFile;
using test::MakeRecord;
using test::RecordParts;
using Texts = std::vector<std::string>;

// One message to be stored. The body has a default, so tests on the header fields can leave it
// out.
struct Msg {
    std::string from;
    std::string to;
    std::string subject;
    std::vector<std::string> lines = { "Hello there" };
};

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.program.paths.WorkDir = t.file("work").string();
        t.program.settings.PacketInfo[PacketInfoTexts::user_name] = "NOBODY";
    }

    // Builds the bytes of a database file: the opening text, then one record per message in the
    // given order. The first message is therefore at position 1, which the position checks rely
    // on.
    static std::string File(std::string_view first, const std::vector<Msg>& messages)
    {
        std::vector<std::string> records;
        for (const Msg& m : messages) {
            RecordParts parts;
            parts.from = m.from;
            parts.to = m.to;
            parts.subject = m.subject;
            parts.lines = m.lines;
            records.push_back(MakeRecord(parts));
        }
        return MakeFile(first, records);
    }

    /// Writes the INBOX and loads it.
    void Load(const std::vector<Msg>& messages)
    {
        // The file must exist and the settings must name it before the load. It goes into the
        // directory that SetUp gave as WorkDir.
        test::WriteFile(t.file("work") / "MESSAGES.DAT", File("Produced by Qmail", messages));
        t.program.settings.DatabaseKind = DatabaseType::inbox;
        t.program.settings.DatabaseFile = "MESSAGES.DAT";
        LoadCurrentDatabase(t.program);
    }

    // Sets the three texts only. Which fields are ticked, And or Or, and the body text are in
    // t.program.query and stay as the test left them.
    void Query(std::string from, std::string to, std::string subject)
    {
        t.program.settings.QueryFrom = std::move(from);
        t.program.settings.QueryTo = std::move(to);
        t.program.settings.QuerySubject = std::move(subject);
    }

    // Runs a scan to its end without the dialog and returns the lines the results list would show,
    // in the order found.
    Texts Found()
    {
        SearchScan scan(t.program, t.program.query);
        scan.run();
        Texts out;
        for (const SearchResult& r : scan.results()) {
            std::string text = SearchResultsModel::displayText(r);
            // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // the whole text is erased.
            text.erase(text.find_last_not_of(' ') + 1); // the subject field's blanks
            out.push_back(text);
        }
        return out;
    }

    test::TestProgram t;
};

TEST(SearchEntry, ThePartsOfAnEntryText)
{
    // The first ">" starts the addressee and the ":" after it the subject; later ones stay in the
    // subject, as "Re: a > b" shows. Each part keeps its mark and its blanks, so the three put
    // together give the entry again.
    const EntryParts p = SplitEntryText("JOHN Q > ALL : Re: a > b");
    EXPECT_EQ(p.from, "JOHN Q ");
    EXPECT_EQ(p.to, "> ALL ");
    EXPECT_EQ(p.subject, ": Re: a > b");
}

TEST(SearchEntry, MatchingByTheTickedFieldsWithAndOrOr)
{
    struct Case {
        const char* name;
        SearchQuery query;
        QueryTexts texts;
        // Whether the body holds the text is passed in as already known; only its weight in the
        // match is tested here.
        bool bodyHolds;
        bool matches;
    };
    const std::string entry = "JOHN SMITH > ALL : Modems";
    SearchQuery none;
    // The three header fields are ticked in a new SearchQuery, so they are switched off here to
    // tick them one at a time. "all" and "allAnd" below rely on the ticks they start with.
    none.FromTicked = none.ToTicked = none.SubjectTicked = false;
    SearchQuery noneAnd = none;
    noneAnd.And = true;
    SearchQuery fromOnly = none;
    fromOnly.FromTicked = true;
    SearchQuery all;
    SearchQuery allAnd;
    allAnd.And = true;
    SearchQuery body = none;
    body.BodyTicked = true;
    SearchQuery bodyAndFrom = fromOnly;
    bodyAndFrom.BodyTicked = true;
    bodyAndFrom.And = true;
    // The texts stand in the order from, to, subject, body. With no box ticked, Or has nothing
    // that could match and And nothing that could fail, hence none against every one. An empty
    // ticked text counts as not found: harmless with Or if another field matches, but fatal with
    // And.
    const Case cases[] = {
        { "Or with no box ticked lists none", none, {}, false, false },
        { "And with no box ticked lists every one", noneAnd, {}, false, true },
        { "case counts", fromOnly, { "smith", "", "", "" }, false, false },
        { "a substring", fromOnly, { "SMITH", "", "", "" }, false, true },
        { "an empty text is found nowhere, so Or needs another", all, { "", "", "Modem", "" }, false, true },
        { "an empty ticked text fails And", allAnd, { "JOHN", "ALL", "", "" }, false, false },
        { "every ticked field with And", allAnd, { "JOHN", "ALL", "Mod", "" }, false, true },
        { "the to part begins at the arrow", fromOnly, { ">", "", "", "" }, false, false },
        { "the body when its box is ticked", body, { "", "", "", "modem" }, true, true },
        { "not the body when its box is not", fromOnly, { "X", "", "", "modem" }, true, false },
        { "an empty body text is found nowhere", body, { "", "", "", "" }, true, false },
        { "the body and the sender with And", bodyAndFrom, { "JOHN", "", "", "x" }, false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesQuery(c.query, c.texts, entry, c.bodyHolds), c.matches) << c.name;
    }
}

TEST_F(SearchTest, TheWholeNamesAndSubjectAPacketGivesAreSearchedToo)
{
    // The root's Sender "Alexander Maximilian Longname-Smithson" and its subject "Threads of the
    // long kind in QWK packets" run past the header's 25 characters.
    test::WriteExtensionPacket(t.file("work"), test::MakeExtensionPacket());
    t.program.settings.DatabaseKind = DatabaseType::inbox;
    t.program.settings.DatabaseFile = "MESSAGES.DAT";
    LoadCurrentDatabase(t.program);
    // Both ways of searching must see the long texts: by the header fields alone and with the
    // bodies read as well.
    for (const bool body : { false, true }) {
        t.program.query = SearchQuery {};
        t.program.query.And = true;
        t.program.query.ToTicked = false;
        t.program.query.BodyTicked = body;
        t.program.query.Body = body ? "root" : "";
        // Both texts lie beyond the cut: the first 25 characters of the sender end at "Alexander
        // Maximilian Long", and those of the subject end just before "in QWK packets".
        Query("Smithson", "", "in QWK packets");
        const Texts found = Found();
        ASSERT_EQ(found.size(), 1u) << body;
        EXPECT_NE(found[0].find("Threads of the long kind"), std::string::npos) << found[0];
    }
    // The QWKE message's To: line gives its whole addressee.
    t.program.query = SearchQuery {};
    // The new SearchQuery has dropped And and the body, so the addressee alone decides.
    t.program.query.FromTicked = false;
    t.program.query.SubjectTicked = false;
    Query("", "Name Indeed", "");
    const Texts found = Found();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("A QWKE subject"), std::string::npos) << found[0];
}

TEST_F(SearchTest, TheStartChoicesWithTheFieldsOfTheMessageShown)
{
    Load({ { "JOHN SMITH", "ALL", "Modems" },
           { "MARY JONES", "JOHN SMITH", "Re: Modems" },
           { "BOB BROWN", "SUE", "Amiga" },
           { "JOHN Q PUBLIC", "ALL", "Fidonet" } });
    t.program.settings.MessagePosition = 1;
    // Showing the message fills the header from which the dialog takes its first texts, so it must
    // come before the model is made.
    ShowMessage(t.program);
    SearchQueryModel model(t.program);
    EXPECT_EQ(model.from, "JOHN SMITH");
    EXPECT_EQ(model.to, "ALL");
    EXPECT_EQ(model.subject, "Modems");
    model.ok();
    EXPECT_EQ(t.program.settings.QueryFrom, "JOHN SMITH");
    // With Or, one field is enough: the second message matches by its subject and the fourth by
    // "ALL". The third has none of the three.
    EXPECT_EQ(Found(), (Texts { "JOHN SMITH > ALL  : Modems", "MARY JONES > JOHN SMITH : Re: Modems",
                                "JOHN Q > ALL  : Fidonet" }));
}

TEST_F(SearchTest, ThreeWordSendersAreEnteredShort)
{
    // A sender of three words is entered with the first two, "JOHN Q", so the last word cannot be
    // found. The small letters of "John Smith" keep it out of the second search.
    Load({ { "JOHN Q PUBLIC", "ALL", "Fidonet" },
           { "John Smith", "ALL", "x" },
           { "JOHN SMITH", "ALL", "y" } });
    t.program.query.ToTicked = t.program.query.SubjectTicked = false;
    Query("PUBLIC", "", "");
    EXPECT_EQ(Found(), Texts {});
    Query("SMITH", "", "");
    EXPECT_EQ(Found(), (Texts { "JOHN SMITH > ALL  : y" }));
}

TEST_F(SearchTest, ABlankSubjectFindsEveryMessage)
{
    Load({ { "A", "B", " " }, { "C", "D", "Real" } });
    // Set directly, without showing a message: the model reads the header as it stands. Its 25
    // blanks come out as a single one.
    t.program.header.field(HeaderField::subject) = std::string(25, ' ');
    SearchQueryModel model(t.program);
    EXPECT_EQ(model.subject, " ");
    // Rules out the two name fields, so the blank subject does the finding. It matches because
    // each subject part has a blank after its colon, as in ": Real".
    model.from = model.to = "nothing like it";
    model.ok();
    EXPECT_EQ(Found().size(), 2u);
}

TEST_F(SearchTest, TextsAreCutTo24AndTheChoicesKeptForTheRun)
{
    SearchQueryModel model(t.program);
    // Both texts are longer than their limits, 24 for the sender and 60 for the body, and it is
    // ok() that stores them cut.
    model.from = std::string(30, 'F');
    model.body = std::string(80, 'b');
    model.choices.And = true;
    model.choices.SearchAll = true;
    model.ok();
    EXPECT_EQ(t.program.settings.QueryFrom, std::string(24, 'F'));
    EXPECT_EQ(t.program.query.Body, std::string(60, 'b'));
    // A second dialog starts from what ok() stored in the program, not from the first model.
    SearchQueryModel again(t.program);
    EXPECT_TRUE(again.choices.And);
    EXPECT_TRUE(again.choices.SearchAll);
    EXPECT_EQ(again.body, std::string(60, 'b'));
}

TEST_F(SearchTest, BodiesAreSearchedThroughTheWalkAcrossBlocksAndReadPieces)
{
    // The second body's text straddles its first two blocks.
    const std::string longLine = std::string(120, 'x') + "needle in a haystack";
    // The text starts at byte 120 of the body, and a block has 128 bytes: "needle i" ends the
    // first block and "n" begins the second. The third body is a near miss, with a blank inside
    // the word.
    Load({ { "A", "B", "one" }, { "C", "D", "two", { longLine } }, { "E", "F", "three", { "no needl e" } } });
    t.program.query.FromTicked = t.program.query.ToTicked = t.program.query.SubjectTicked = false;
    t.program.query.BodyTicked = true;
    t.program.query.Body = "needle in";
    EXPECT_EQ(Found(), (Texts { "C  > D  : two" }));
}

TEST_F(SearchTest, ABodyTextAcrossTheWalksReadsIsFound)
{
    // The walk reads 1 MiB at a time from the file's start: the body of the one record (whose
    // header block is the file's second) begins at byte 256, so byte 1 MiB falls inside it.
    const size_t boundary = (size_t { 1 } << 20) - 256;
    std::string line(boundary + 1000, 'x');
    // Puts "rare" before the boundary and "-word" after it. Nine characters replace nine, so the
    // line keeps its length and the rest its place.
    line.replace(boundary - 4, 9, "rare-word");
    // The second body ends in "rare-", so a search that carried its state from one body to the
    // next could report a false match.
    Load({ { "A", "B", "big", { line } }, { "C", "D", "small", { "rare-" } } });
    t.program.query.FromTicked = t.program.query.ToTicked = t.program.query.SubjectTicked = false;
    t.program.query.BodyTicked = true;
    t.program.query.Body = "rare-word";
    EXPECT_EQ(Found(), (Texts { "A  > B  : big" }));
    // "xrare" ends exactly with the first read and "wordx" lies wholly in the second, so the text
    // is looked for on both sides of the boundary as well as across it.
    t.program.query.Body = "xrare";
    EXPECT_EQ(Found(), (Texts { "A  > B  : big" }));
    t.program.query.Body = "wordx";
    EXPECT_EQ(Found(), (Texts { "A  > B  : big" }));
}

TEST_F(SearchTest, TwoMessagesWithOneEntryTextAreBothListedAndEachShowsItself)
{
    Load({ { "A", "B", "Same" }, { "C", "D", "Other" }, { "A", "B", "Same" } });
    t.program.query.ToTicked = t.program.query.SubjectTicked = false;
    Query("A", "", "");
    SearchResultsModel model(t.program);
    model.run();
    ASSERT_EQ(model.results().size(), 2u);
    EXPECT_EQ(model.selected(), 0);
    // The two results show the same text and can be told apart only by what each remembers of its
    // message. Looking the entry up by its text would lead to position 1.
    model.select(1);
    model.ok();
    // Asserted before the dereference below; without a chosen result there would be nothing to
    // show.
    ASSERT_TRUE(model.chosen());
    ShowSearchResult(t.program, *model.chosen());
    EXPECT_EQ(t.program.settings.MessagePosition, 3); // the second, not the first of that text
    EXPECT_EQ(t.program.run.ReadingList, ReadingListKind::all);
}

TEST_F(SearchTest, TheResultsDialogShowsTheChosenMessageAfterOk)
{
    Load({ { "A", "B", "x" }, { "C", "D", "y" } });
    Query("C", "", "");
    // Plays the user: the action runs when the dialog of this kind is opened, lets the scan finish
    // and presses OK on the first result.
    t.dialogs.onDialog<SearchResultsModel>(DialogKind::search_results, [](SearchResultsModel& m) {
        m.run();
        m.ok();
    });
    OpenSearchResults(t.program);
    EXPECT_EQ(t.dialogs.opened, Texts { "search results" });
    // Only "C" is given. The other two fields are still ticked, but their empty texts match
    // nothing, so the second message is the single result.
    EXPECT_EQ(t.program.settings.MessagePosition, 2);
    EXPECT_EQ(t.program.header.field(HeaderField::from).substr(0, 2), "C ");
}

TEST_F(SearchTest, AnEmptyResultListOrCancelShowsNothing)
{
    Load({ { "A", "B", "x" } });
    t.program.settings.MessagePosition = 1;
    Query("nowhere", "", "");
    // OK is pressed on an empty list. It must choose nothing, and the message at the current
    // position must not be shown either.
    t.dialogs.onDialog<SearchResultsModel>(DialogKind::search_results, [](SearchResultsModel& m) {
        m.run();
        m.ok();
    });
    OpenSearchResults(t.program);
    EXPECT_TRUE(t.area.text().empty());
}

TEST_F(SearchTest, QueryOkRunsTheResultsAndCancelDoesNot)
{
    t.dialogs.onDialog<SearchQueryModel>(DialogKind::search_query, [](SearchQueryModel& m) { m.ok(); });
    OpenSearchQuery(t.program);
    EXPECT_EQ(t.dialogs.opened, (Texts { "search query", "search results" }));
    // With its action removed the dialog is opened and left without OK, which counts as a cancel,
    // and no results dialog follows.
    t.dialogs.actions.clear();
    t.dialogs.opened.clear();
    OpenSearchQuery(t.program);
    EXPECT_EQ(t.dialogs.opened, Texts { "search query" });
}

TEST_F(SearchTest, SearchAllNamesTheOtherDatabasesAndOpensTheOneChosen)
{
    Load({ { "A", "B", "inbox one" } });
    // The folder's file lies outside the work directory. Its name is that of the list entry "My
    // Stuff", in capitals and with an underscore for the blank.
    test::WriteFile(t.file("MY_STUFF.DB"),
                    File("My Stuff", { { "X", "Y", "kept" }, { "A", "Z", "folder two" } }));
    t.program.lists.DatabaseList.addSorted("INBOX");
    t.program.lists.DatabaseList.addSorted("My Stuff");
    t.program.query.ToTicked = t.program.query.SubjectTicked = false;
    t.program.query.SearchAll = true;
    Query("A", "", "");
    SearchResultsModel model(t.program);
    model.run();
    // INBOX is both the current database and an entry of the list, yet its message may be counted
    // only once: one result from it and one from the folder.
    ASSERT_EQ(model.results().size(), 2u);
    EXPECT_EQ(SearchResultsModel::displayText(model.results()[1]).substr(0, 29),
              "My Stuff: A  > Z  : folder tw");
    model.select(1);
    model.ok();
    // The result belongs to another database, so showing it has to switch to that folder first.
    // The position then counts within the folder, where the message is the second.
    ShowSearchResult(t.program, *model.chosen());
    EXPECT_EQ(CurrentDatabase(t.program.settings).kind(), DatabaseType::folder);
    EXPECT_EQ(t.program.settings.MessagePosition, 2);
    EXPECT_EQ(t.program.header.field(HeaderField::subject).substr(0, 10), "folder two");
}

TEST_F(SearchTest, ARunCanBeStoppedAndKeepsWhatItFound)
{
    // Every message matches, so the number of results tells exactly how many were judged before
    // the stop.
    std::vector<Msg> many(3 * SearchScan::kCheckEvery, Msg { "A", "B", "s" });
    Load(many);
    t.program.query.BodyTicked = true;
    t.program.query.Body = "Hello";
    t.program.query.FromTicked = t.program.query.ToTicked = t.program.query.SubjectTicked = false;
    SearchScan scan(t.program, t.program.query);
    int asked = 0;
    // The callback answers whether to go on: yes the first time, no the second. The scan asks once
    // for every kCheckEvery records, so it ends at record 2 * kCheckEvery.
    scan.run([&] { return ++asked < 2; });
    EXPECT_TRUE(scan.stopped());
    // The record met at the second look has not been judged: its body was still to come.
    EXPECT_EQ(scan.results().size(), static_cast<size_t>(2 * SearchScan::kCheckEvery - 1));
}

TEST_F(SearchTest, TheHelpBoxes)
{
    SearchQueryModel query(t.program);
    query.help();
    SearchResultsModel results(t.program);
    results.help();
    // Each help() call asks one question through the prompter. Only the opening words of the long
    // texts are compared.
    ASSERT_EQ(t.prompter.asked().size(), 2u);
    EXPECT_EQ(t.prompter.asked()[0].kind, test::Question::help);
    EXPECT_EQ(t.prompter.asked()[0].text.substr(0, 40), "SEARCH QUERY lets you search the present");
    EXPECT_EQ(t.prompter.asked()[1].text.substr(0, 58),
              "\nThis dialog shows the results of the last database query.");
}

} // namespace
} // namespace iw
