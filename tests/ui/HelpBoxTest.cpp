/*
 * Drives the help dialog through its widgets: a HelpBox is built from five lines, a help directory
 * and a scripted prompter, its controls are looked up by number and clicked, and the labels,
 * visibility, result and page source are read back. The Help button leads to a HelpViewer, which
 * shows index.html from the given directory or, failing that, from a fallback directory. When
 * neither has the pages, the prompter gets one message and no viewer is made. Two boxes given the
 * same owner use one viewer, which stays open after a box closes.
 */
#include "shell/ui/HelpBox.h"

#include "shell/HelpPages.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace iw {
namespace {

using test::Control;

// In the order of the five lines given to the box, because ShownLines is compared with them
// position by position.
const char* const kLineIds[] = { "150", "151", "152", "153", "154" };

QStringList ShownLines(const HelpBox& box)
{
    QStringList lines;
    for (const char* id : kLineIds) {
        lines << Control<QLabel>(&box, id)->text();
    }
    return lines;
}

QUrl FileUrl(const std::filesystem::path& p)
{
    return QUrl::fromLocalFile(QString::fromStdString(p.string()));
}

/// A help directory with an index that links to a second page, and back.
struct PagesDir {
    PagesDir()
    {
        test::WriteFile(
            dir.path() / "index.html",
            "<html><head><title>Index</title></head><body><a href=\"file.html\">File</a></body></html>");
        test::WriteFile(
            dir.path() / "file.html",
            "<html><head><title>File</title></head><body><a href=\"index.html\">Back</a></body></html>");
    }
    // Members are made before the constructor body runs, so the directory is there when the two
    // pages are written into it.
    test::TempDir dir;
};

TEST(HelpBox, ShowsTheFiveLinesOneToATextAndEmptyOnesEmpty)
{
    test::ScriptedPrompter prompter;
    // The second case has text in its second place only: an empty line must keep its label and not
    // let the next one move up.
    const HelpLines cases[] = {
        { "one", "two", "three", "four", "five" },
        { "", "This dialog shows the results of the last database query.", "", "", "" },
        { "", "", "", "", "" },
    };
    for (const auto& lines : cases) {
        HelpBox box(lines, {}, prompter);
        QStringList expected;
        for (const auto& l : lines) {
            expected << QString::fromStdString(l);
        }
        EXPECT_EQ(ShownLines(box), expected);
    }
}

TEST(HelpBox, HasItsCaptionAndControls)
{
    test::ScriptedPrompter prompter;
    HelpBox box({ "a", "b", "c", "d", "e" }, {}, prompter);
    EXPECT_EQ(box.objectName(), QStringLiteral("IWHELP"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Inkwagon Help"));
    EXPECT_EQ(Control<QPushButton>(&box, "206")->text(), QStringLiteral("Help!"));
    EXPECT_EQ(Control<QPushButton>(&box, "1")->text(), QStringLiteral("OK"));
    EXPECT_FALSE(Control<QPushButton>(&box, "530")->icon().isNull());
    bool labelFound = false;
    for (auto* label : box.findChildren<QLabel*>()) {
        labelFound = labelFound || label->text() == QStringLiteral("For Windows Program Help");
    }
    EXPECT_TRUE(labelFound);
}

TEST(HelpBox, CutsALineThatDoesNotFitInsteadOfWrappingIt)
{
    test::ScriptedPrompter prompter;
    HelpBox shortBox({ "short", "", "", "", "" }, {}, prompter);
    // 400 wide letters cannot fit, while the box with a short line gives the size that both must
    // have.
    HelpBox longBox({ std::string(400, 'W'), "", "", "", "" }, {}, prompter);
    shortBox.show();
    longBox.show();
    auto* line = Control<QLabel>(&longBox, "150");
    EXPECT_FALSE(line->wordWrap());
    EXPECT_EQ(longBox.width(), shortBox.width());
    EXPECT_EQ(longBox.height(), shortBox.height());
    // The label still holds the whole text, so a width below the text's advance means the end is
    // cut off on the screen.
    EXPECT_LT(line->width(), line->fontMetrics().horizontalAdvance(line->text()));
    EXPECT_EQ(line->height(), Control<QLabel>(&shortBox, "150")->height());
}

TEST(HelpBox, TheLongestLineOfTheProgramsDialogsFitsWhole)
{
    test::ScriptedPrompter prompter;
    const std::string widest = "You can selectively turn individual sounds on and off with the checkbox.";
    HelpBox box({ "", widest, "", "", "" }, {}, prompter);
    box.show();
    auto* line = Control<QLabel>(&box, "151");
    // Measured inside the label's margins, since that is the room the text is drawn in.
    EXPECT_GE(line->contentsRect().width(), line->fontMetrics().horizontalAdvance(line->text()));
}

TEST(HelpBox, OkAndThePictureButtonCloseTheBox)
{
    test::ScriptedPrompter prompter;
    // A new box for each button, because the click closes it.
    for (const char* id : { "1", "530" }) {
        HelpBox box({ "", "", "", "", "" }, {}, prompter);
        box.show();
        Control<QPushButton>(&box, id)->click();
        EXPECT_FALSE(box.isVisible()) << id;
        EXPECT_EQ(box.result(), QDialog::Accepted) << id;
    }
}

TEST(HelpBox, HelpOpensTheIndexInTheViewerEachTimeAndLeavesTheBoxAsItWas)
{
    PagesDir pages;
    test::ScriptedPrompter prompter;
    QWidget owner;
    // On the heap, because the test deletes it halfway to show that the viewer does not go with
    // it.
    auto* box = new HelpBox({ "one", "two", "", "", "five" }, pages.dir.path(), prompter, &owner);
    box->show();
    auto* help = Control<QPushButton>(box, "206");

    help->click();
    ASSERT_NE(box->viewer(), nullptr);
    HelpViewer* viewer = box->viewer();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->browser()->source(), FileUrl(pages.dir.path() / "index.html"));

    // Follow the link to the second page with the keyboard, as a user can.
    viewer->browser()->setFocus();
    // index.html holds a single link, so one Tab reaches it and Return follows it.
    QTest::keyClick(viewer->browser(), Qt::Key_Tab);
    QTest::keyClick(viewer->browser(), Qt::Key_Return);
    EXPECT_EQ(viewer->browser()->source(), FileUrl(pages.dir.path() / "file.html"));

    // The viewer now stands on file.html; a second press must reuse it and go back to the index.
    help->click();
    EXPECT_EQ(box->viewer(), viewer);
    EXPECT_EQ(viewer->browser()->source(), FileUrl(pages.dir.path() / "index.html"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(ShownLines(*box), (QStringList { "one", "two", "", "", "five" }));
    EXPECT_TRUE(prompter.asked().empty());

    // The pages stay open when the box closes, and the next box takes the same viewer.
    Control<QPushButton>(box, "1")->click();
    EXPECT_TRUE(viewer->isVisible());
    delete box;
    // The same owner is passed as for the deleted box, and the viewer is found again.
    HelpBox next({ "", "", "", "", "" }, pages.dir.path(), prompter, &owner);
    next.show();
    Control<QPushButton>(&next, "206")->click();
    EXPECT_EQ(next.viewer(), viewer);
    viewer->close();
}

TEST(HelpBox, FallsBackToThePagesOfTheSourceTree)
{
    test::TempDir empty;
    test::ScriptedPrompter prompter;
    QWidget owner;
    HelpBox box({ "", "", "", "", "" }, empty.path() / "missing", prompter, &owner);
    box.show();
    Control<QPushButton>(&box, "206")->click();
    ASSERT_NE(box.viewer(), nullptr);
    EXPECT_EQ(box.viewer()->browser()->source(), FileUrl(SourceHelpDir() / "index.html"));
    // The source address alone would not show that a page was read; a title does.
    EXPECT_FALSE(box.viewer()->browser()->documentTitle().isEmpty());
    EXPECT_TRUE(prompter.asked().empty());
    box.viewer()->close();
}

} // namespace
} // namespace iw

namespace iw {
namespace {

TEST(HelpBox, SaysWhereItLookedWhenThePagesAreMissing)
{
    test::TempDir empty;
    test::ScriptedPrompter prompter;
    HelpBox box({ "kept", "", "", "", "" }, empty.path() / "installed", prompter);
    // The fallback is moved to a directory that does not exist either; otherwise the pages of the
    // source tree would be found, as in the test before.
    box.setFallbackDir(empty.path() / "source");
    box.show();
    test::Control<QPushButton>(&box, "206")->click();
    EXPECT_EQ(box.viewer(), nullptr);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].caption, "Inkwagon");
    // Both directories are named, in the order they are tried: the given one, then the fallback.
    EXPECT_EQ(prompter.asked()[0].text,
              HelpPagesMissingText({ empty.path() / "installed", empty.path() / "source" }));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(test::Control<QLabel>(&box, "150")->text(), QStringLiteral("kept"));
}

} // namespace
} // namespace iw
