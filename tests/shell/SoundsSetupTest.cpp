/*
 * Checks the model of the sounds dialog: its event list, selection, opening sound, defaults
 * question and help text. Each test builds a SoundsSetup on a fresh TestProgram and reads back its
 * state and what the prompter and sound recorded. Building it fills the list, selects the first
 * entry and plays COMMAND.WAV if that file is there. After that select() moves the selection,
 * while defaults() and help() only put something before the user.
 */
#include "shell/SoundsSetup.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

// The entries starting with * and + come first because those characters, 42 and 43 in ASCII, sort
// before letters. Other tests select by position, so a new event can shift the indexes they use.
TEST(SoundsSetup, ListsTheEventsSortedWithoutRegardToCase)
{
    test::TestProgram t;
    SoundsSetup setup(t.program);
    const std::vector<std::string> expected {
        "* App Error",
        "* Message From You",
        "* Message To You",
        "* New Conference",
        "* User Error",
        "+ Dial Button",
        "+ Exit Button",
        "+ Send Button",
        "+ Spell Button",
        "+ Steal Button",
        "+ Trash Button",
        "Bulletins",
        "Character Picker",
        "Colors",
        "DB Manager",
        "DB Query",
        "DB Results",
        "Foward",
        "Internet",
        "Pack",
        "Packet Info",
        "Paths",
        "Phone List",
        "Route",
        "Run Apps",
        "Select Conferences",
        "Sounds",
        "Spelling",
        "System",
        "Taglines",
        "Twits",
    };
    EXPECT_EQ(setup.events().entries(), expected);
}

TEST(SoundsSetup, StartsOnTheFirstEntryWithRedalertTicked)
{
    test::TestProgram t;
    SoundsSetup setup(t.program);
    EXPECT_EQ(setup.selected(), 0);
    EXPECT_EQ(setup.selectedText(), "* App Error");
    EXPECT_EQ(setup.fileName(), "redalert.wav");
    EXPECT_TRUE(setup.soundOn());
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST(SoundsSetup, PlaysCommandWavAsItOpensAndNothingWhenTheFileIsMissing)
{
    test::TestProgram withSound;
    // The file has to be written before the model is built, since the sound is played during
    // construction.
    test::WriteFile(withSound.file("COMMAND.WAV"), "RIFF");
    SoundsSetup first(withSound.program);
    EXPECT_EQ(withSound.sound.names(), (std::vector<std::string> { "COMMAND.WAV" }));

    test::TestProgram silent;
    SoundsSetup second(silent.program);
    EXPECT_TRUE(silent.sound.played.empty());
    EXPECT_EQ(second.events().size(), 31);
}

TEST(SoundsSetup, ASelectionTakesAtMost25CharactersAndChangesNothingElse)
{
    test::TestProgram t;
    SoundsSetup setup(t.program);
    const int index = setup.events().find("Select Conferences");
    // Stops the test if the entry is not found, so that a negative index is never passed on as a
    // valid selection.
    ASSERT_GE(index, 0);
    setup.select(index);
    EXPECT_EQ(setup.selected(), index);
    EXPECT_EQ(setup.selectedText(), "Select Conferences");
    EXPECT_EQ(setup.fileName(), "redalert.wav");
    EXPECT_TRUE(setup.soundOn());

    // Outside the list: no change.
    for (int bad : { -1, 31 }) {
        setup.select(bad);
        EXPECT_EQ(setup.selected(), index);
        EXPECT_EQ(setup.selectedText(), "Select Conferences");
    }
    EXPECT_EQ(kSoundEventTextLimit, 25u);
    // Each event fits within the limit, so a selection never shows a shortened name; "Select
    // Conferences", for one, has 18 characters.
    for (std::string_view event : kSoundEvents) {
        EXPECT_LE(event.size(), kSoundEventTextLimit) << event;
    }
}

TEST(SoundsSetup, DefaultsAsksTheQuestionAndChangesNothingEitherWay)
{
    for (Answer answer : { Answer::yes, Answer::no }) {
        test::TestProgram t;
        t.prompter.answer(answer);
        SoundsSetup setup(t.program);
        // An entry other than the first is selected, so that a reset to the opening state would
        // show up below.
        setup.select(4);
        setup.defaults();
        ASSERT_EQ(t.prompter.asked().size(), 1u);
        EXPECT_EQ(t.prompter.asked()[0].text, "Reset all sound paths/names to defaults?");
        EXPECT_EQ(t.prompter.asked()[0].caption, "Inkwagon");
        EXPECT_EQ(t.prompter.asked()[0].buttons, Buttons::yes_no);
        EXPECT_EQ(setup.selected(), 4);
        EXPECT_EQ(setup.selectedText(), "* User Error");
        EXPECT_EQ(t.prompter.unscripted(), 0);
        // Nothing was written to the start-up directory.
        EXPECT_TRUE(std::filesystem::is_empty(t.dir.path()));
    }
}

TEST(SoundsSetup, HelpOpensTheHelpBoxWithTheDialogsLines)
{
    test::TestProgram t;
    SoundsSetup setup(t.program);
    setup.help();
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].kind, test::Question::help);
    const HelpLines expected {
        "",
        "This dialog lets you have a little fun by associating .wav sound files",
        "with any of the dialogs and events in Inkwagon.",
        "You can selectively turn individual sounds on and off with the checkbox.",
        "",
    };
    EXPECT_EQ(SoundsHelpLines(), expected);
    // The five lines are joined by four line breaks, with none added after the last.
    EXPECT_EQ(t.prompter.asked()[0].text, expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\n" +
                                              expected[3] + "\n" + expected[4]);
}

} // namespace
} // namespace iw
