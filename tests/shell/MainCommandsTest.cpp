// The Exit button's question, the help index and the menu table.

#include "shell/MainCommands.h"
#include "shell/MainMenu.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <set>

namespace iw {
namespace {

using test::Question;
using test::TestProgram;

TEST(AskToExit, PlaysItsSoundAndAsksWithOkAndCancel)
{
    for (const Answer answer : { Answer::ok, Answer::cancel }) {
        // A new program for each answer, so that the recorded sounds and questions start empty.
        TestProgram t;
        test::WriteFile(t.file("flame2.wav"), "RIFF");
        // The answer is queued before the call, since AskToExit asks and returns in one step.
        t.prompter.answer(answer);
        // Only OK gives true; Cancel keeps the program running.
        EXPECT_EQ(AskToExit(t.program), answer == Answer::ok);
        EXPECT_EQ(t.sound.names(), std::vector<std::string> { "flame2.wav" });
        ASSERT_EQ(t.prompter.asked().size(), 1u);
        const Question& q = t.prompter.asked()[0];
        EXPECT_EQ(q.kind, Question::message);
        EXPECT_EQ(q.text, "Send the Inkwagon on his way?");
        EXPECT_EQ(q.caption, "Inkwagon");
        EXPECT_EQ(q.buttons, Buttons::ok_cancel);
    }
}

TEST(ShowHelpIndex, PlaysKaboomThenShowsTheNewUsersTip)
{
    TestProgram t;
    test::WriteFile(t.file("kaboom.wav"), "RIFF");
    ShowHelpIndex(t.program);
    EXPECT_EQ(t.sound.names(), std::vector<std::string> { "kaboom.wav" });
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    // Shown as a help box, a different kind from the exit question's message box.
    EXPECT_EQ(t.prompter.asked()[0].kind, Question::help);
    EXPECT_EQ(t.prompter.asked()[0].text, "Windows help is not yet available, but will be soon.\n"
                                          "Quick new user tip: To quote and reply to a message you see,\n"
                                          "click the blue header to go to edit mode. Drag text to be\n"
                                          "quoted with mouse. Click on Reply button. Add your new text.\n"
                                          "To send message to outbox, click on Send.");
}

TEST(MainMenu, HoldsEveryCommandOnceInItsMenu)
{
    std::vector<std::string_view> titles;
    // Gathers the commands of all the menus together, so an id used twice is caught even when the
    // two items stand in different menus.
    std::set<int> commands;
    int separators = 0;
    for (const Menu& menu : MainMenu()) {
        titles.push_back(menu.title);
        for (const MenuItem& item : menu.items) {
            if (item.isSeparator()) {
                ++separators;
            } else {
                // The second value of insert is false when the id is already in the set.
                // Separators are counted apart because they carry no command to check.
                EXPECT_TRUE(commands.insert(item.command).second) << item.command;
            }
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string_view> { "&File", "&Edit", "&View", "&Messages", "&Conferences",
                                                       "&Database", "&Setup", "&Run", "&Help" }));
    // Adding or removing a menu command means changing this total, and likewise the separator
    // count below.
    EXPECT_EQ(commands.size(), 68u); // and the three thread commands
    EXPECT_EQ(separators, 14);
    EXPECT_EQ(FindMenuItem(412)->text, "&Next in Thread");
    EXPECT_EQ(FindMenuItem(413)->text, "&Up to Parent");
    EXPECT_EQ(FindMenuItem(414)->text, "T&hread...");
    // The last menu, Help, is the one set apart at the right end of the menu bar.
    EXPECT_TRUE(MainMenu().back().atRightEnd);
    EXPECT_EQ(FindMenuItem(105)->text, "E&xit");
    EXPECT_EQ(FindMenuItem(408)->text, "&Foward...");
    EXPECT_EQ(FindMenuItem(706)->text, "&Spelling...");
    EXPECT_EQ(FindMenuItem(811)->text, "User &Editor");
    // These four commands must be open to the user, not greyed.
    for (int offered : { 203, 204, 207, 408 }) {
        EXPECT_FALSE(FindMenuItem(offered)->greyed) << offered;
    }
    // An id that no item has gives a null pointer; 0 is such an id.
    EXPECT_EQ(FindMenuItem(0), nullptr);
}

} // namespace
} // namespace iw
