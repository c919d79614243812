// Run > User Editor with the real box and a real editor program: the box closes when the
// editor has saved and ended.

#include "accessories/RunPrograms.h"
#include "platform/ProcessRunner.h"
#include "program/Program.h"
#include "shell/ui/QtPrompter.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

namespace iw {
namespace {

TEST(UserEditorBox, ClosesWhenTheEditorHasSavedAndEnded)
{
    test::TestProgram t;
    const std::filesystem::path script = t.file("fake-editor");
    test::WriteFile(script, "#!/bin/sh\nsleep 0.5\nprintf 'from the\\neditor\\n' > \"$1\"\n");
    ::chmod(script.c_str(), 0755);

    QtPrompter prompter(nullptr);
    ProcessRunner processes;
    Program program(Ports { prompter, t.sound, t.clock, t.window, t.area, t.dialogs, processes });
    program.settings.StartupDir = t.dir.path().string();
    program.paths.EditorCommand = script.string() + " useredit.txt";
    t.area.setText("before");

    bool pressed = false;
    QString text;
    test::OnNextModal([&](QWidget* w) {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        // Should the box stay up, the user's OK ends the test instead of a hang.
        QTimer::singleShot(8000, box, [box, &pressed] {
            pressed = true;
            box->button(QMessageBox::Ok)->click();
        });
    });
    const auto before = std::chrono::steady_clock::now();
    RunUserEditor(program);

    EXPECT_EQ(text, QStringLiteral("When editor finishes click on OK"));
    EXPECT_FALSE(pressed) << "the box waited for OK";
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(t.area.text(), "from the\r\neditor\r\n");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace iw
