// Threads: links by Message-ID, by reference number within a conference, by subject; circles
// cut; the thread commands and the chooser over a packet of a current board.

#include "reader/Threads.h"

#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "store/LoadDatabase.h"
#include "support/ExtensionFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace iw {
namespace {

// Builds a key from plain values. The answer flag has to come from the raw subject, because
// ThreadSubject strips the prefix that marks an answer.
ThreadKey Key(uint64_t id, uint64_t replyTo, std::string number, std::string reference, std::string subject,
              int32_t conference = 0)
{
    ThreadKey key;
    key.id = id;
    key.replyTo = replyTo;
    key.number = std::move(number);
    key.reference = std::move(reference);
    key.subject = ThreadSubject(subject);
    key.answer = IsAnswerSubject(subject);
    key.conference = conference;
    return key;
}

TEST(Threads, SubjectsWithoutTheirRePrefixes)
{
    // Outer blanks go, every leading "Re:" goes whatever its case, and the rest is upper-cased.
    // "Reply" keeps its first letters because no colon follows them.
    EXPECT_EQ(ThreadSubject("  Re: RE:re:  Modems  "), "MODEMS");
    EXPECT_EQ(ThreadSubject("Reply to all"), "REPLY TO ALL");
    EXPECT_EQ(ThreadSubject("Re:"), "");
}

TEST(Threads, IdsThenReferencesThenSubjects)
{
    const std::vector<ThreadKey> keys {
        Key(11, 0, "1", "", "Modems"),          // 0: a root
        Key(12, 11, "2", "", "Other words"),    // 1: answers 0 by its id, whatever its subject
        Key(0, 0, "3", "1", "Something"),       // 2: answers 0 by reference
        Key(0, 0, "4", "", "Re: Modems"),       // 3: answers 0 by subject
        Key(0, 0, "5", "1", "Modems", 7),       // 4: number 1 is not in conference 7; its subject is
        Key(0, 99, "6", "", "Re: Other words"), // 5: names a missing id: by subject, to 1
        Key(0, 0, "7", "0", "Fresh"),           // 6: reference 0 names nothing
    };
    const MessageThreads t = LinkThreads(keys);
    // Message 4 stays a root: its reference is not looked up in conference 0, and its subject
    // carries no "Re:" that would make it an answer to message 0.
    EXPECT_EQ(t.parent, (std::vector<int32_t> { -1, 0, 0, 0, -1, 1, -1 }));
    // The children of 0 form a chain in message order: firstChild gives 1, then nextSibling gives
    // 2 and 3.
    EXPECT_EQ(t.firstChild[0], 1);
    EXPECT_EQ(t.nextSibling[1], 2);
    EXPECT_EQ(t.nextSibling[2], 3);
    EXPECT_EQ(NextInThread(t, 0), 1);
    EXPECT_EQ(NextInThread(t, 1), 5) << "answers come before the next sibling";
    // Message 5 has no answers, so the walk climbs to its parent 1 and takes that one's next
    // sibling, 2.
    EXPECT_EQ(NextInThread(t, 5), 2);
    // Message 3 ends the thread. The walk does not run on into message 4, which is the root of
    // another thread.
    EXPECT_EQ(NextInThread(t, 3), -1);
    EXPECT_EQ(ThreadRoot(t, 5), 0);
    // Any member will do as the starting point: from message 3 the list still begins at root 0.
    // Each pair is a message index and its depth below the root.
    const auto members = ThreadMembers(t, 3, 100);
    const std::vector<std::pair<int32_t, int32_t>> expected {
        { 0, 0 }, { 1, 1 }, { 5, 2 }, { 2, 1 }, { 3, 1 }
    };
    EXPECT_EQ(members, expected);
    // The last argument caps the number of rows, so two of the five members come back.
    EXPECT_EQ(ThreadMembers(t, 3, 2).size(), 2U);
}

TEST(Threads, AnAnswerWhoseSubjectTheHeaderCutFindsTheLongerSubject)
{
    // Both subjects fill the 25 characters of a QWK header field. "Re: " uses up four of them, so
    // the answer keeps only the first 21 characters of its parent's subject and has to match as a
    // prefix.
    const MessageThreads t = LinkThreads(
        { Key(0, 0, "1", "", "Threads of the long kind "), Key(0, 0, "2", "", "Re: Threads of the long k") });
    EXPECT_EQ(t.parent[1], 0);
}

TEST(Threads, ACircleOfLinksIsCut)
{
    const std::vector<ThreadKey> keys { Key(1, 2, "1", "", "A"), Key(2, 1, "2", "", "B"),
                                        Key(3, 3, "3", "", "C") };
    const MessageThreads t = LinkThreads(keys);
    // Messages 0 and 1 name each other. Either link may be the one that is cut, so the test
    // accepts both outcomes.
    EXPECT_TRUE(t.parent[0] < 0 || t.parent[1] < 0);
    EXPECT_EQ(t.parent[2], -1) << "a message naming itself answers nothing";
    // With a circle left in the links, the climb to the root would never end.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_GE(ThreadRoot(t, i), 0);
    }
}

TEST(Threads, ManyMessagesInOneLongChainDoNotOverflowAnything)
{
    std::vector<ThreadKey> keys;
    // Each message refers to the number before it and has a topic of its own, so the references
    // alone make the chain. At 100000 levels, code that recursed once per level could exhaust the
    // stack.
    for (int i = 0; i < 100000; ++i) {
        keys.push_back(
            Key(0, 0, std::to_string(i + 1), i == 0 ? "" : std::to_string(i), "Topic " + std::to_string(i)));
    }
    const MessageThreads t = LinkThreads(keys);
    EXPECT_EQ(t.parent[99999], 99998);
    EXPECT_EQ(ThreadRoot(t, 99999), 0);
    EXPECT_EQ(ThreadMembers(t, 500, kThreadChooserRows).size(), kThreadChooserRows);
}

class ThreadCommandsTest : public ::testing::Test {
protected:
    // The packet has to be on disk and the work directory and database settings in place before
    // LoadDatabase runs. IndexOf depends on the offset list being filled.
    void SetUp() override
    {
        t.program.paths.WorkDir = t.file("work").string();
        t.program.settings.DatabaseKind = DatabaseType::inbox;
        t.program.settings.DatabaseFile = "MESSAGES.DAT";
        packet = test::MakeExtensionPacket();
        test::WriteExtensionPacket(t.file("work"), packet);
        LoadDatabase(t.program);
        t.program.run.ReadingList = ReadingListKind::all;
    }

    // Finds a record's message index by its offset in the packet. A record that is not in the list
    // gives the list's size, not -1.
    int32_t IndexOf(test::ExtensionRecord r) const
    {
        const std::vector<int64_t>& offsets = t.program.lists.OffsetList;
        return static_cast<int32_t>(
            std::find(offsets.begin(), offsets.end(), packet.offsets[static_cast<size_t>(r)]) -
            offsets.begin());
    }

    void Show(test::ExtensionRecord r) { ChooseMessageEntry(t.program, IndexOf(r)); }

    int32_t Shown() const { return ShownMessageIndex(t.program); }

    test::TestProgram t;
    // Kept after loading because IndexOf looks up its record offsets.
    test::ExtensionPacket packet;
};

TEST_F(ThreadCommandsTest, ThePacketsRepliesLinkToTheirParents)
{
    // This test reads the links directly, so it has them built first.
    EnsureThreads(t.program);
    const MessageThreads& th = t.program.threads;
    EXPECT_EQ(th.parent[static_cast<size_t>(IndexOf(test::ext_utf8_reply))], IndexOf(test::ext_root));
    EXPECT_EQ(th.parent[static_cast<size_t>(IndexOf(test::ext_by_reference))], IndexOf(test::ext_qwke));
    // "RE: " and 21 characters of the subject: the first message of that subject is the reply.
    EXPECT_EQ(th.parent[static_cast<size_t>(IndexOf(test::ext_by_subject))], IndexOf(test::ext_utf8_reply));
    // Two steps up: the message linked by subject answers the UTF-8 reply, which answers the root.
    EXPECT_EQ(ThreadRoot(th, IndexOf(test::ext_by_subject)), IndexOf(test::ext_root));
    EXPECT_EQ(th.parent[static_cast<size_t>(IndexOf(test::ext_root))], -1);
}

TEST_F(ThreadCommandsTest, NextInThreadAndUpToParent)
{
    Show(test::ext_root);
    ShowNextInThread(t.program);
    EXPECT_EQ(Shown(), IndexOf(test::ext_utf8_reply));
    ShowNextInThread(t.program);
    EXPECT_EQ(Shown(), IndexOf(test::ext_by_subject));
    // The thread has no further message, so the one shown stays and the reader is told so.
    ShowNextInThread(t.program);
    EXPECT_EQ(Shown(), IndexOf(test::ext_by_subject));
    ASSERT_EQ(t.prompter.asked().size(), 1U);
    EXPECT_EQ(t.prompter.asked()[0].text, kLastInThread);

    Show(test::ext_by_reference);
    ShowParentMessage(t.program);
    EXPECT_EQ(Shown(), IndexOf(test::ext_qwke));
    ShowParentMessage(t.program);
    EXPECT_EQ(Shown(), IndexOf(test::ext_qwke));
    // The prompter keeps everything asked during the test, so this second notice is at index 1.
    ASSERT_EQ(t.prompter.asked().size(), 2U);
    EXPECT_EQ(t.prompter.asked()[1].text, kAnswersNone);
}

TEST_F(ThreadCommandsTest, TheChooserListsTheThreadAndShowsTheMessageChosen)
{
    Show(test::ext_by_subject);
    std::vector<ThreadChooserModel::Row> rows;
    int current = -1;
    // Runs in place of the dialog. The rows are copied out for the checks below, and row 1 is
    // chosen as a user would choose it.
    t.dialogs.threadAction = [&](ThreadChooserModel& model) {
        rows = model.rows();
        current = model.currentRow();
        model.choose(1);
    };
    ChooseInThread(t.program);
    ASSERT_EQ(rows.size(), 3U);
    // Sender and subject are both longer than the 25 characters of a QWK header field, so the row
    // has to show the full values.
    EXPECT_EQ(rows[0].text,
              "Alexander Maximilian Longname-Smithson > ALL : Threads of the long kind in QWK packets");
    EXPECT_EQ(rows[1].depth, 1);
    // The chooser opens on the message being shown, which is the third row of the thread.
    EXPECT_EQ(current, 2);
    EXPECT_EQ(Shown(), IndexOf(test::ext_utf8_reply));
}

} // namespace
} // namespace iw
