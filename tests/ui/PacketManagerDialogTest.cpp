/*
 * Drives the packet manager box through its real widgets and checks what it shows, what it returns
 * and which files change. Fixture supplies the directories, the packets and a scripted prompter.
 * The first test builds the dialog itself; the others call RunPacketManager, which shows it as a
 * modal box. Those tests must hand their clicks to OnNextModal before the call, since the box is
 * worked while the call is still running. Prompt answers are queued beforehand for the same
 * reason.
 */
#include "startup/ui/PacketManagerDialog.h"

#include "platform/FatalFileError.h"
#include "program/Program.h"
#include "startup/PacketManager.h"
#include "startup/ui/QtDialogs.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace iw {
namespace {

namespace fs = std::filesystem;
using test::Control;

/// A program whose packet manager is the real box, over a QWK directory of two packets.
struct Fixture {
    Fixture()
    {
        t.program.paths.QwkDir = t.file("QWK").string();
        t.program.paths.BackupsDir = t.file("BACKUPS").string();
        // Written before ABC.QWK, which the list must still put first. Its 512 bytes are the
        // number expected at the end of its entry.
        test::WriteFile(t.file("QWK") / "MYBBS.QWK", std::string(512, 'p'));
        test::WriteFile(t.file("QWK") / "ABC.QWK", "abc");
        // The box is given this program, not t.program, so it needs the same directories.
        program.paths = t.program.paths;
    }

    QStringList shown(const QWidget* box) const
    {
        QStringList texts;
        auto* list = Control<QListWidget>(box, "list");
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    }

    // The order of these members matters: program is built from ports in t and from dialogs, so
    // both must exist before it and outlive it.
    test::TestProgram t;
    QtDialogs dialogs { nullptr };
    Program program { Ports { t.prompter, t.sound, t.clock, t.window, t.area, dialogs, t.runner } };
};

TEST(PacketManagerDialog, ShowsTheTitleTheSortedEntriesAndTheButtons)
{
    Fixture f;
    PacketManagerModel model(f.program);
    PacketManagerDialog box(f.program, model);

    EXPECT_EQ(box.objectName(), QStringLiteral("PACKET"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("BBS Packet Manager"));
    EXPECT_EQ(Control<QGroupBox>(&box, "frame")->title(), QStringLiteral("QWK Packets Found: 2"));
    const QStringList texts = f.shown(&box);
    // Stops the test here on a wrong count, as the lines below index both entries.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("ABC.QWK : "))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("MYBBS.QWK : "))) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral(" > 512"))) << texts[1].toStdString();
    EXPECT_EQ(Control<QListWidget>(&box, "list")->currentRow(), 0);

    const std::pair<const char*, const char*> buttons[] = {
        { "help", "Help" },     { "browse", "Browse" }, { "backup", "Backup" },
        { "delete", "Delete" }, { "1", "OK" },          { "2", "Cancel" },
    };
    // The button positions compared below are settled only once the box is shown and its layout
    // has run.
    box.show();
    QApplication::processEvents();
    // Starts left of the box, so that a first button at x = 0 still passes.
    int lastX = -1;
    for (const auto& [id, text] : buttons) {
        auto* button = Control<QPushButton>(&box, id);
        EXPECT_EQ(button->text(), QString::fromLatin1(text));
        EXPECT_GT(button->x(), lastX) << id; // along the bottom, in this order
        EXPECT_GT(button->y(), Control<QGroupBox>(&box, "frame")->geometry().bottom()) << id;
        lastX = button->x();
    }
    EXPECT_FALSE(Control<QLabel>(&box, "picture")->pixmap().isNull());
}

TEST(PacketManagerDialog, OkGivesTheSelectedPacket)
{
    Fixture f;
    bool closed = false;
    test::OnNextModal([&](QWidget* box) {
        auto* list = Control<QListWidget>(box, "list");
        // Item rectangles are in viewport coordinates, so the click goes to the viewport, not to
        // the list. Row 1 is MYBBS.QWK; row 0 is selected at the start, so an ignored click would
        // give ABC.QWK.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(Control<QPushButton>(box, "1"), Qt::LeftButton);
        // Read inside the handler, right after the click, to show that OK itself closed the box.
        closed = !box->isVisible();
    });
    EXPECT_EQ(RunPacketManager(f.program), f.t.file("QWK") / "MYBBS.QWK");
    EXPECT_TRUE(closed);
}

TEST(PacketManagerDialog, CancelAndEscapeChooseNothing)
{
    Fixture f;
    test::OnNextModal(
        [&](QWidget* box) { QTest::mouseClick(Control<QPushButton>(box, "2"), Qt::LeftButton); });
    EXPECT_FALSE(RunPacketManager(f.program));
    // Each handler serves one box, so the second run needs its own.
    test::OnNextModal([&](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(RunPacketManager(f.program));
}

TEST(PacketManagerDialog, DeleteAndBrowseShowTheChangedList)
{
    Fixture f;
    const fs::path other = f.t.file("away") / "OTHER.QWK";
    test::WriteFile(other, "packet");
    f.t.prompter.answer(Answer::yes);
    f.t.prompter.chooseFile(other);
    QStringList afterDelete;
    QStringList afterBrowse;
    // currentRow() gives -1 when nothing is selected, so -2 can only mean that the handler did not
    // run.
    int rowAfterBrowse = -2;
    test::OnNextModal([&](QWidget* box) {
        QTest::mouseClick(Control<QPushButton>(box, "delete"), Qt::LeftButton); // ABC.QWK
        afterDelete = f.shown(box);
        QTest::mouseClick(Control<QPushButton>(box, "browse"), Qt::LeftButton);
        afterBrowse = f.shown(box);
        // After the delete MYBBS.QWK is row 0; the browsed path then takes row 0 and pushes it to
        // row 1, and the selection has to move along with it.
        rowAfterBrowse = Control<QListWidget>(box, "list")->currentRow();
        QTest::mouseClick(Control<QPushButton>(box, "1"), Qt::LeftButton);
    });

    // The selection stayed on MYBBS.QWK, below the browsed path.
    EXPECT_EQ(RunPacketManager(f.program), f.t.file("QWK") / "MYBBS.QWK");
    ASSERT_EQ(afterDelete.size(), 1);
    EXPECT_TRUE(afterDelete[0].startsWith(QStringLiteral("MYBBS.QWK : ")));
    ASSERT_EQ(afterBrowse.size(), 2);
    EXPECT_EQ(afterBrowse[0], QString::fromStdString(other.string()));
    EXPECT_EQ(rowAfterBrowse, 1);
    EXPECT_FALSE(fs::exists(f.t.file("QWK") / "ABC.QWK"));
}

TEST(PacketManagerDialog, HelpShowsTheFiveLines)
{
    Fixture f;
    test::OnNextModal([&](QWidget* box) {
        QTest::mouseClick(Control<QPushButton>(box, "help"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(box, "2"), Qt::LeftButton);
    });
    RunPacketManager(f.program);
    // The help text goes to the prompter, not to a second modal box, so the handler can go on to
    // click Cancel.
    ASSERT_EQ(f.t.prompter.asked().size(), 1u);
    EXPECT_EQ(f.t.prompter.asked()[0].kind, test::Question::help);
    // A search from the end limited to position 0 can match only at the start, so 0 means the text
    // begins with this line.
    EXPECT_EQ(f.t.prompter.asked()[0].text.rfind(
                  "This dialog lets you manage and open new packets in one step.\n", 0),
              0u);
}

TEST(PacketManagerDialog, AFatalFileErrorClosesTheBoxAndReachesTheCaller)
{
    Fixture f;
    // BACKUPS cannot be made under a plain file.
    test::WriteFile(f.t.file("plain"), "x");
    f.program.paths.BackupsDir = (f.t.file("plain") / "BACKUPS").string();
    f.t.prompter.answer(Answer::yes);
    bool closed = false;
    test::OnNextModal([&](QWidget* box) {
        QTest::mouseClick(Control<QPushButton>(box, "backup"), Qt::LeftButton);
        // Reached only if the click returns normally: the error must not be thrown through Qt's
        // event handling, but come out of RunPacketManager once the box is closed.
        closed = !box->isVisible();
    });
    EXPECT_THROW(RunPacketManager(f.program), FatalFileError);
    EXPECT_TRUE(closed);
    // The packet selected at the start must survive a backup that failed.
    EXPECT_TRUE(fs::exists(f.t.file("QWK") / "ABC.QWK"));
}

} // namespace
} // namespace iw
