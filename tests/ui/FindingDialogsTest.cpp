// The dialogs of the search, the tagline steal, the spell checker and the bulletin chooser on
// Qt: their controls show their models, and their buttons run the models' rules.

#include "accessories/ui/BulletinsDialog.h"
#include "reader/Navigation.h"
#include "reader/ui/SearchQueryDialog.h"
#include "reader/ui/SearchResultsDialog.h"
#include "shell/ui/SpellingHighlighter.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"
#include "writer/ui/SpellDialog.h"
#include "writer/ui/StealTagDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace iw {
namespace {

using test::Control;

// GoogleTest makes a new fixture for each test, so each one starts with a TestProgram of its own
// whose work folder is set before the test body runs.
struct FindingDialogs : ::testing::Test {
    FindingDialogs() { t.program.paths.WorkDir = t.file("WORK").string(); }

    /// An INBOX of `count` messages from A, loaded.
    void LoadInbox(int count)
    {
        std::vector<std::string> records;
        for (int i = 0; i < count; ++i) {
            test::RecordParts parts;
            parts.from = "A";
            // Subjects count from 1, as the positions of the search results do.
            parts.subject = "Number " + std::to_string(i + 1);
            parts.lines = { "Some body text" };
            records.push_back(test::MakeRecord(parts));
        }
        test::WriteFile(t.file("WORK") / "MESSAGES.DAT", test::MakeFile("Produced by Qmail", records));
        // Loading takes no file name, so the file and the setting that names it must both be in
        // place before the call.
        t.program.settings.DatabaseFile = "MESSAGES.DAT";
        LoadCurrentDatabase(t.program);
    }

    test::TestProgram t;
};

TEST_F(FindingDialogs, TheQueryDialogShowsTheQueryAndOkStoresIt)
{
    // The sender of the current message becomes the query's first "from" text, so the header is
    // filled before the model is made.
    t.program.header.field(HeaderField::from) = "JOHN SMITH";
    SearchQueryModel model(t.program);
    SearchQueryDialog dialog(t.program, model);
    EXPECT_EQ(dialog.windowTitle(), "Search Query");
    EXPECT_EQ(Control<QComboBox>(&dialog, "from")->currentText(), "JOHN SMITH");
    EXPECT_TRUE(Control<QRadioButton>(&dialog, "or")->isChecked());
    EXPECT_EQ(Control<QCheckBox>(&dialog, "searchAll")->text(), "     Search ALL");
    Control<QCheckBox>(&dialog, "bodyTicked")->setChecked(true);
    Control<QLineEdit>(&dialog, "body")->setText("modem");
    Control<QRadioButton>(&dialog, "and")->setChecked(true);
    // OK stores the ticks, the text and the and/or choice in the program's query. The "from" text
    // goes to the settings as well, though it was never edited here.
    Control<QPushButton>(&dialog, "ok")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(t.program.query.BodyTicked);
    EXPECT_TRUE(t.program.query.And);
    EXPECT_EQ(t.program.query.Body, "modem");
    EXPECT_EQ(t.program.settings.QueryFrom, "JOHN SMITH");
}

TEST_F(FindingDialogs, TheResultsFillWhileTheSearchRunsAndStopEndsIt)
{
    // Three times the interval between looks at the event loop, so the search is still far from
    // its end when Stop is clicked at the first look.
    LoadInbox(3 * SearchScan::kCheckEvery);
    // Only the body is searched, and every message LoadInbox writes contains "body". Each record
    // judged is therefore one row, and the row count tells how far the search got.
    t.program.query.FromTicked = t.program.query.ToTicked = t.program.query.SubjectTicked = false;
    t.program.query.BodyTicked = true;
    t.program.query.Body = "body";
    SearchResultsModel model(t.program);
    SearchResultsDialog dialog(t.program, model);
    auto* list = Control<QListWidget>(&dialog, "results");
    // Stays -1 until the timer's function has run, which the wait below relies on.
    int shownWhileRunning = -1;
    // Runs inside the search, at its first look at the event loop.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.searching());
        shownWhileRunning = list->count();
        Control<QPushButton>(&dialog, "stop")->click();
    });
    dialog.show();
    // searching() is also false before the search has begun, so waiting for it alone could end too
    // early. The second condition makes sure the timer's function ran in between.
    QTRY_VERIFY(!dialog.searching() && shownWhileRunning >= 0);
    // Stopped at the first look: the record met there waited for its body, unjudged.
    EXPECT_EQ(shownWhileRunning, SearchScan::kCheckEvery - 1);
    // The same count as at the click: Stop lets no further record in.
    EXPECT_EQ(list->count(), SearchScan::kCheckEvery - 1);
    EXPECT_EQ(list->currentRow(), 0);
    // Rows count from 0 and positions from 1. As every message matched, row 5 is the message at
    // position 6.
    list->setCurrentRow(5);
    Control<QPushButton>(&dialog, "ok")->click();
    ASSERT_TRUE(model.chosen());
    EXPECT_EQ(model.chosen()->position, 6);
}

TEST_F(FindingDialogs, TheStealDialogEditsTheTextAndTheBoxes)
{
    StealTagModel model(t.program, "Bicycle not included.");
    StealTagDialog dialog(t.program, model);
    EXPECT_EQ(dialog.windowTitle(), "Stealing Tagline...");
    EXPECT_EQ(Control<QLabel>(&dialog, "remark")->text(), "You may edit.");
    EXPECT_EQ(Control<QLineEdit>(&dialog, "text")->text(), "Bicycle not included.");
    EXPECT_EQ(Control<QCheckBox>(&dialog, "stopStealing")->text(), "stop stealing!");
    Control<QLineEdit>(&dialog, "text")->setText("Edited");
    // Only one of the two boxes is ticked, so the checks after OK also show that each is stored in
    // its own setting.
    Control<QCheckBox>(&dialog, "stopAsking")->setChecked(true);
    Control<QPushButton>(&dialog, "ok")->click();
    EXPECT_TRUE(model.accepted());
    EXPECT_EQ(model.text, "Edited");
    EXPECT_TRUE(t.program.settings.StopAsking);
    EXPECT_FALSE(t.program.settings.StopStealing);
}

TEST_F(FindingDialogs, TheSpellDialogListsTheWordsAndAddShowsTheNewOne)
{
    t.program.lists.Dictionary.assign({ "APPLE", "RECEDE", "RECEIVE" });
    SpellModel model(t.program, "receeve");
    SpellDialog dialog(t.program, model);
    EXPECT_EQ(dialog.windowTitle(), "Setup SpellCheck");
    auto* list = Control<QListWidget>(&dialog, "suggestions");
    EXPECT_EQ(list->count(), 3);
    // Row 1 is RECEDE, the last word that sorts before RECEEVE; RECEIVE comes after it.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(Control<QLabel>(&dialog, "count")->text(), "3");
    // The word is added in capitals although the model was given it in small letters. The list,
    // the current row and the count all have to follow without reopening the dialog.
    Control<QPushButton>(&dialog, "add")->click();
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentItem()->text(), "RECEEVE");
    EXPECT_EQ(Control<QLabel>(&dialog, "count")->text(), "4");
    Control<QCheckBox>(&dialog, "checkWhileTyping")->setChecked(true);
    Control<QPushButton>(&dialog, "ok")->click();
    EXPECT_TRUE(t.program.settings.SpellWhileTyping);
}

TEST_F(FindingDialogs, TheBulletinChooserTellsOverItsEmptyList)
{
    // The work folder exists but is empty, so the message is about missing bulletins and not a
    // missing folder.
    std::filesystem::create_directories(t.file("WORK"));
    BulletinsModel model(t.program);
    BulletinsDialog dialog(t.program, model);
    EXPECT_EQ(dialog.windowTitle(), "View Bulletin");
    EXPECT_EQ(Control<QListWidget>(&dialog, "bulletins")->geometry(), QRect(12, 8, 280, 158));
    dialog.show();
    // The message is waited for, as it may come only once the event loop runs after the show.
    QTRY_COMPARE(t.prompter.messages().size(), size_t { 1 });
    EXPECT_EQ(t.prompter.messages()[0], "No bulletin files found!");
    EXPECT_TRUE(dialog.isVisible()); // the empty dialog stays open
}

TEST(SpellingHighlighter, UnderlinesTheUnknownWordsOnlyWhileOn)
{
    // The line break makes two blocks, 0 and 1. The first tries both uses of the apostrophe:
    // inside "it's" it belongs to the word, while around 'quoted' it must be left off, since the
    // known words hold "quoted" bare.
    QTextDocument document(QStringLiteral("Hello wrold, it's 'quoted' ok\nsecond lnie"));
    std::set<std::string> known { "Hello", "it's", "quoted", "ok", "second" };
    // The lookup captures `known` by reference, so a word inserted later is found without a new
    // highlighter.
    SpellingHighlighter spelling(&document,
                                 [&known](std::string_view w) { return known.count(std::string(w)) == 1; });
    // Collects the words under a wavy line in one block. It reads the ranges laid over the block's
    // layout, so the character formats of the document's own text play no part.
    const auto marked = [&document](int block) {
        QStringList words;
        const QTextBlock b = document.findBlockByNumber(block);
        for (const QTextLayout::FormatRange& range : b.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline) {
                words << b.text().mid(range.start, range.length);
            }
        }
        return words;
    };
    EXPECT_TRUE(marked(0).isEmpty()); // off at first
    spelling.follow(true, 5);
    EXPECT_EQ(marked(0), QStringList { "wrold" });
    EXPECT_EQ(marked(1), QStringList { "lnie" });
    known.insert("wrold");
    // The second argument rises from 5 to 6 while the switch stays on, and the marks must be
    // worked out again from the larger set of words.
    spelling.follow(true, 6); // the dictionary grew
    EXPECT_TRUE(marked(0).isEmpty());
    // Here the number stays at 6 and the switch alone changes, which must clear "lnie" although it
    // is still unknown.
    spelling.follow(false, 6);
    EXPECT_TRUE(marked(1).isEmpty());
}

} // namespace
} // namespace iw
