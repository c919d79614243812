// The Thread chooser: the thread as a tree with the message shown selected; OK reads the
// message selected, Cancel none.

#include "reader/ui/ThreadChooserDialog.h"

#include "program/Program.h"
#include "support/TestProgram.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace iw {
namespace {

/// Three messages: 0 the root, 1 its answer, 2 an answer to 1; and 3, a thread of its own.
void Fill(Program& program)
{
    // Both lists are filled in step: entry n of MessageList belongs to entry n of OffsetList and
    // to key n below.
    for (const char* entry :
         { "A > ALL : Root", "B > A : Re: Root", "C > B : Re: Root", "D > ALL : Other" }) {
        program.lists.MessageList.append(entry);
    }
    program.lists.OffsetList = { 128, 256, 384, 512 };
    std::vector<ThreadKey> keys(4);
    // Messages are linked by number: message 1 refers to "1", the number of message 0, and message
    // 2 to "2", the number of message 1. No key refers to message 3 and it refers to none, so it
    // stands alone.
    keys[1].reference = "1";
    keys[0].number = "1";
    keys[1].number = "2";
    keys[2].reference = "2";
    keys[3].number = "4";
    program.threads = LinkThreads(keys);
}

TEST(ThreadChooserDialog, ShowsTheThreadAsATreeAndReadsTheMessageChosen)
{
    test::TestProgram t;
    Fill(t.program);
    // The second argument is an index into the message list, counted from 0. Message 2 is the
    // deepest answer, so the tree has to reach back to its root.
    ThreadChooserModel model(t.program, 2);
    ThreadChooserDialog dialog(t.program, model);
    auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("tree"));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), "A > ALL : Root");
    ASSERT_EQ(root->childCount(), 1);
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(tree->currentItem(), root->child(0)->child(0)) << "the message shown is selected";

    tree->setCurrentItem(root);
    dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(model.chosen(), 0);
}

TEST(ThreadChooserDialog, CancelChoosesNothing)
{
    test::TestProgram t;
    Fill(t.program);
    ThreadChooserModel model(t.program, 3);
    ThreadChooserDialog dialog(t.program, model);
    // Message 3 is alone in its thread, so the other thread's root must not appear beside it.
    EXPECT_EQ(dialog.findChild<QTreeWidget*>(QStringLiteral("tree"))->topLevelItemCount(), 1);
    dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    // Index 0 is a real message, so "none" is -1.
    EXPECT_EQ(model.chosen(), -1);
}

} // namespace
} // namespace iw
