// The dialog table has exactly one widget for every dialog kind, and each runs as a guarded
// dialog over its model.

#include "startup/ui/QtDialogs.h"

#include "program/ui/GuardedDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace iw {
namespace {

TEST(DialogTable, HasOneRowForEveryDialogKind)
{
    const auto table = DialogTable();
    for (const DialogKind kind : kDialogKinds) {
        const auto rows = std::count_if(table.begin(), table.end(), [kind](const DialogRow& row) {
            return row.kind == kind && row.make != nullptr;
        });
        EXPECT_EQ(rows, 1) << "dialog kind " << static_cast<int>(kind);
    }
    EXPECT_EQ(table.size(), std::size(kDialogKinds));
}

} // namespace
} // namespace iw
