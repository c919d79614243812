/*
 * Builds a tree from the model's flat list of rows and hands the chosen row's index back to the
 * model. The tree is filled once, in the constructor. OK and a double click share chooseSelected,
 * which closes the dialog only if the model's choose succeeds.
 */
#include "reader/ui/ThreadChooserDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace iw {

ThreadChooserDialog::ThreadChooserDialog(Program& /*program*/, ThreadChooserModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), tree_(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("ThreadChooser"));
    setWindowTitle(
        QString::fromUtf8(kThreadChooserCaption.data(), static_cast<int>(kThreadChooserCaption.size())));
    tree_->setObjectName(QStringLiteral("tree"));
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setMinimumSize(560, 320);

    // Rows come depth first: each one's parent is the last row met one level up.
    std::vector<QTreeWidgetItem*> levels;
    const std::vector<ThreadChooserModel::Row>& rows = model_.rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto depth = static_cast<size_t>(rows[r].depth);
        // After the cut, levels holds the ancestors of this row, nearest last. For depths 0, 1, 2,
        // 1 the fourth row cuts three entries to one and hangs under the first. The min stops
        // resize from adding null items when a depth skips levels: depth 3 right after depth 0
        // becomes a child of that row.
        levels.resize(std::min(levels.size(), depth));
        QTreeWidgetItem* item =
            levels.empty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(levels.back());
        item->setText(0, QString::fromStdString(rows[r].text));
        // Keeps the index into rows(), which an item's place in the tree does not give directly.
        item->setData(0, Qt::UserRole, static_cast<int>(r));
        levels.push_back(item);
        if (static_cast<int>(r) == model_.currentRow()) {
            tree_->setCurrentItem(item);
        }
    }
    // Expanded before scrolling, because a row inside a closed branch has no place to scroll to.
    tree_->expandAll();
    if (QTreeWidgetItem* current = tree_->currentItem()) {
        tree_->scrollToItem(current);
    }
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { chooseSelected(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { chooseSelected(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(buttons);
}

void ThreadChooserDialog::chooseSelected()
{
    const QTreeWidgetItem* item = tree_->currentItem();
    // With no current row, OK does nothing and the dialog stays open.
    if (item == nullptr) {
        return;
    }
    const int row = item->data(0, Qt::UserRole).toInt();
    if (guarded([&] { model_.choose(row); })) {
        accept();
    }
}

} // namespace iw
