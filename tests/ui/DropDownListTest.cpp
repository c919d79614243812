// The drop-down lists over the program's string lists, and their behaviour with huge lists.

#include "shell/ui/DropDownList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iw {
namespace {

/// Counts what the views ask of the entries.
class CountingModel final : public StringListModel {
public:
    using StringListModel::StringListModel;
    // Counts a request and then passes it on to the base class, which gives the real answer. Only
    // questions about text and size count, as a view could put those to each entry of a long list;
    // other roles pass uncounted.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            ++texts;
        } else if (role == Qt::SizeHintRole) {
            ++sizes;
        }
        return StringListModel::data(index, role);
    }
    // Mutable because data() is const in Qt's model interface and still has to count.
    mutable int texts = 0;
    mutable int sizes = 0;
    int asked() const { return texts + sizes; }
    void reset() { texts = sizes = 0; }
};

// Builds `count` different texts, numbered from 0, so Entries(3) ends with number 2.
std::vector<std::string> Entries(int count)
{
    std::vector<std::string> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries.push_back("Message number " + std::to_string(i) + " from somebody about something");
    }
    return entries;
}

TEST(StringListModel, FollowsTheList)
{
    StringList list;
    StringListModel model(list);
    list.append("b");
    list.addSorted("A");
    // The literal is in two pieces because a hex escape takes in every hex digit that follows:
    // written as one, the b and e of "ber" would join the 81. The list holds the single byte 0x81,
    // which the model has to show as U+00FC.
    list.insertAt(1, "\x81"
                     "ber");
    // "b" came first, "A" was sorted in before it, and the third text went between them at index
    // 1.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "A");
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), QString::fromUcs4(U"\u00FCber"));
    EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(), "b");
    EXPECT_FALSE(model.data(model.index(2), Qt::DecorationRole).isValid());
    list.assign({ "x", "y" });
    EXPECT_EQ(model.rowCount(), 2);
    list.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(StringListModel, DetachesFromTheListWhenItGoes)
{
    // The list stands outside the inner block so that it outlives its model.
    StringList list;
    {
        StringListModel model(list);
        list.append("kept");
    }
    list.append("no observer left"); // must not reach the model that is gone
    EXPECT_EQ(list.size(), 2);
}

TEST(DropDownList, ShowsTheListsSelectionAndReportsOnlyTheUsersChoice)
{
    QWidget parent;
    StringList list;
    list.assign({ "INBOX", "OUTBOX", "TUTORIAL" });
    StringListModel model(list);
    DropDownList box(539, &parent);
    EXPECT_EQ(box.objectName(), "539");
    box.setListModel(&model);
    EXPECT_EQ(box.currentIndex(), -1); // nothing selected until the program selects
    std::vector<std::pair<int, int>> chosen;
    // Set before the program selects anything, so a report caused by select, append or insertAt
    // would land in `chosen` and fail the check that it is empty.
    box.onChosen = [&chosen](int id, int index) { chosen.emplace_back(id, index); };

    list.select(1);
    EXPECT_EQ(box.currentIndex(), 1);
    list.append("ZZZ");
    EXPECT_EQ(box.currentIndex(), 1);
    list.insertAt(0, "AAA"); // the selected entry moves down with its text
    EXPECT_EQ(list.selected(), 2);
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(box.currentText(), "OUTBOX");
    EXPECT_TRUE(chosen.empty());

    parent.show();
    box.setFocus();
    // The box now holds AAA, INBOX, OUTBOX, TUTORIAL, ZZZ with index 2 current, so one Down
    // reaches 3. The report pairs the box's id with that index, and the list's own selection
    // follows.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>> { { 539, 3 } }));
    EXPECT_EQ(list.selected(), 3);
    emit box.activated(3); // the entry shown, chosen again: no new selection
    EXPECT_EQ(chosen.size(), 1u);

    // Replacing the entries drops the selection, even though the new list has one entry that could
    // be shown.
    list.assign({ "one" });
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST(DropDownList, OpensAHugeListWithoutLookingAtEveryEntry)
{
    QWidget parent;
    parent.resize(640, 480);
    StringList list;
    // The cost is measured in questions to the model rather than in time, so the limits hold on
    // slow and fast machines alike.
    CountingModel model(list);
    DropDownList box(534, &parent);
    box.setGeometry(350, 456, 290, 24);
    box.setListHeight(430);
    box.setListModel(&model);
    parent.show();
    QApplication::processEvents();

    constexpr int kEntries = 200000;
    model.reset();
    list.assign(Entries(kEntries));
    // An entry in the middle makes the popup open far from the start, where walking the rows up to
    // the selection would take 100000 steps.
    list.select(kEntries / 2);
    QApplication::processEvents();
    EXPECT_LT(model.asked(), 1000) << "filling";
    EXPECT_EQ(box.count(), kEntries);

    // Each phase starts from zero, so a limit judges that phase alone.
    model.reset();
    (void)box.sizeHint();
    (void)box.minimumSizeHint();
    EXPECT_LT(model.asked(), 100) << "size hints";

    model.reset();
    box.showPopup();
    QApplication::processEvents();
    EXPECT_TRUE(box.view()->isVisible());
    box.hidePopup();
    QApplication::processEvents();
    EXPECT_LT(model.asked(), 1000) << "popup: " << model.texts << " texts, " << model.sizes << " sizes";
    // With uniform sizes a QListView measures one entry and takes the others to be alike; without
    // them its layout asks for the size of each.
    EXPECT_TRUE(qobject_cast<QListView*>(box.view())->uniformItemSizes());
}

TEST(DropDownList, HugeListFilledEntryByEntryStaysCheap)
{
    QWidget parent;
    StringList list;
    CountingModel model(list);
    DropDownList box(532, &parent);
    box.setListModel(&model);
    parent.show();
    // Reset after the show, so what the empty box asked is left out. The 20000 appends may then
    // cost under 1000 questions together, which rules out even one question per append.
    model.reset();
    for (const std::string& entry : Entries(20000)) {
        list.append(entry);
    }
    QApplication::processEvents();
    EXPECT_EQ(box.count(), 20000);
    EXPECT_LT(model.asked(), 1000);
}

TEST(DropDownList, ListHeightSetsHowManyEntriesShow)
{
    DropDownList box(539);
    box.resize(175, 24);
    box.setListHeight(430);
    // A row is the font's height plus 2, and the box's own 24 pixels come off the list height
    // first. With a font 14 high that gives 406 / 16, so 25 entries.
    const int row = box.fontMetrics().height() + 2;
    EXPECT_EQ(box.maxVisibleItems(), (430 - 24) / row);
    // A height of 10 is less than the box itself, and the result is held at one entry instead of
    // going to zero or below.
    box.setListHeight(10);
    EXPECT_EQ(box.maxVisibleItems(), 1);
}

// The popup's list view is made at the first opening, once: of uniform item sizes, cutting long
// entries at their end, dropping down below the box (not over it, as a menu), the selected entry
// current; the box looks as it did before.
TEST(DropDownList, ThePopupIsMadeAtTheFirstOpening)
{
    QWidget parent;
    parent.resize(640, 480);
    StringList list;
    list.assign({ "INBOX", "OUTBOX", "Tutorial on Inkwagon" });
    list.select(1);
    StringListModel model(list);
    DropDownList box(539, &parent);
    box.setGeometry(0, 100, 175, 24);
    box.setListHeight(200);
    box.setListModel(&model);
    parent.show();
    QApplication::processEvents();
    // Taken before the first opening, to compare with the box after the view has been made and
    // hidden again.
    const QImage closed = box.grab().toImage();

    box.showPopup();
    QApplication::processEvents();
    auto* view = qobject_cast<QListView*>(box.view());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->uniformItemSizes());
    EXPECT_EQ(view->textElideMode(), Qt::ElideRight);
    EXPECT_EQ(view->currentIndex().row(), 1);
    // The popup is a window of its own, so both positions are compared in screen coordinates.
    EXPECT_GE(view->mapToGlobal(QPoint(0, 0)).y(), box.mapToGlobal(QPoint(0, box.height())).y());
    box.hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(box.grab().toImage(), closed);

    box.showPopup();
    EXPECT_EQ(box.view(), view);
    box.hidePopup();
}

} // namespace
} // namespace iw
