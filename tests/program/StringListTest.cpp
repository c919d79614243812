#include "program/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace iw {
namespace {

using Texts = std::vector<std::string>;

Texts All(const TextTable& table)
{
    Texts texts;
    for (size_t i = 0; i < table.size(); ++i) {
        texts.emplace_back(table[i]);
    }
    return texts;
}

TEST(TextTableTest, KeepsEachTextWhereverItIsPut)
{
    TextTable table;
    table.push_back("bravo");
    table.push_back({ "JOHN", " > ", "ALL", " : ", "Hi  " });
    table.push_back("");
    table.insert(0, "alpha");   // the front
    table.insert(2, "charlie"); // the middle
    table.insert(9, "omega");   // past the end: appended
    table.insert(3, "");
    EXPECT_EQ(All(table), (Texts { "alpha", "bravo", "charlie", "", "JOHN > ALL : Hi  ", "", "omega" }));
    EXPECT_EQ(table.characters(), std::string("alphabravocharlieJOHN > ALL : Hi  omega").size());

    table.keepOnly({ false, true, false, true, true, false, true });
    EXPECT_EQ(All(table), (Texts { "bravo", "", "JOHN > ALL : Hi  ", "omega" }));
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.characters(), 0u);
}

TEST(TextTableTest, ATextTakenFromTheTableItselfIsCopiedWhole)
{
    TextTable table;
    Texts model;
    for (const std::string& text : { std::string("one"), std::string(100, 'x') }) {
        table.push_back(text);
        model.push_back(text);
    }
    for (int i = 0; i < 50; ++i) { // enough to make the characters move more than once
        table.push_back({ table[0], "-", table[1].substr(0, 2) });
        model.push_back(model[0] + "-" + model[1].substr(0, 2));
        table.insert(1, table[table.size() - 1]);
        model.insert(model.begin() + 1, model.back());
    }
    EXPECT_EQ(All(table), model);
}

TEST(StringListTest, KeepsTheOrderAndTheSelectionOfItsEntries)
{
    StringList list;
    for (const char* entry : { "bob", "ALICE", "Bob", "carl", "alice" }) {
        list.addSorted(entry);
    }
    EXPECT_EQ(list.entries(), (Texts { "ALICE", "alice", "bob", "Bob", "carl" })) << "after equal entries";
    list.select(2);
    EXPECT_EQ(list.insertAt(-5, "first"), 0);
    EXPECT_EQ(list.selected(), 3) << "the selection moves with its entry";
    EXPECT_EQ(list.insertAt(99, "last"), 6);
    EXPECT_EQ(list.append(list.at(3)), 7) << "an entry of the list itself";
    EXPECT_EQ(list.at(7), "bob");
    EXPECT_EQ(list.find("BO"), 3);
    EXPECT_EQ(list.find("zed"), -1);
    EXPECT_EQ(list.find(""), 0);
    list.assign(Texts { "x", "y" });
    EXPECT_EQ(list.entries(), (Texts { "x", "y" }));
    EXPECT_EQ(list.selected(), -1);
}

TEST(StringListTest, AListTakenOverWholeKeepsItsOwnObserver)
{
    struct Counter final : StringList::Observer {
        void listReset() override { ++resets; }
        void entryInserted(int) override { ++inserts; }
        void selectionChanged(int) override {}
        int resets = 0, inserts = 0;
    } counter;
    StringList shown;
    shown.setObserver(&counter);
    StringList made;
    made.append("one");
    made.append("two");
    made.select(1);
    shown = std::move(made); // a list built elsewhere takes the shown one's place
    EXPECT_EQ(shown.entries(), (Texts { "one", "two" }));
    EXPECT_EQ(shown.selected(), 1);
    EXPECT_EQ(counter.resets, 1) << "the view is told";
    shown.append("three");
    EXPECT_EQ(counter.inserts, 1) << "and goes on following the list";
    shown.setObserver(nullptr);
}

/// Texts over a few letters, both cases and zero bytes, up to 44 long: many share more than
/// sixteen and thirty-two letters, so that a sort that takes sixteen letters at a time has to go
/// deep.
std::string LongText(std::mt19937& random)
{
    static const std::string letters { 'a', 'A', 'b', '\0', ' ' };
    std::string text;
    const size_t length = random() % 45;
    for (size_t i = 0; i < length; ++i) {
        // Mostly one letter, so that long common beginnings are frequent.
        text += random() % 10 != 0 ? 'a' : letters[random() % letters.size()];
    }
    return text;
}

void LongTextsAgainstAddSorted(size_t limit);

TEST(SortedPrefixFillTest, LongTextsSharingManyLettersGiveWhatOneAddSortedPerNewTextGives)
{
    // With the table of repeats as large as it is, and so small that the sort has to drop most
    // repeats (texts equal without regard to case) itself.
    for (const size_t limit : { SortedPrefixFill::kRepeatTableLimit, size_t { 1 }, size_t { 5 } }) {
        LongTextsAgainstAddSorted(limit);
    }
}

// Offers that are withdrawn at the commit leave the list as if they had never been made: the
// texts they refused, or equalled, come in; the others are as they were.
TEST(SortedPrefixFillTest, WithdrawnOffersLeaveTheListAsIfTheyHadNeverBeenMade)
{
    for (const size_t limit : { SortedPrefixFill::kRepeatTableLimit, size_t { 1 } }) {
        std::mt19937 random(11);
        for (int round = 0; round < 200; ++round) {
            StringList withOffers;
            StringList without;
            SortedPrefixFill fill(withOffers, limit);
            SortedPrefixFill plain(without, limit);
            std::vector<int64_t> withdrawn;
            for (int64_t tag = 0; tag < 30; ++tag) {
                const std::string text = LongText(random).substr(0, 6);
                if (random() % 3 == 0) {
                    fill.addWithdrawable(text, tag);
                    if (random() % 2 == 0) {
                        withdrawn.push_back(tag);
                        continue;
                    }
                } else {
                    fill.add(text);
                }
                plain.add(text);
            }
            fill.commit(withdrawn);
            plain.commit();
            ASSERT_EQ(withOffers.entries(), without.entries()) << "limit " << limit << ", round " << round;
        }
    }
}

TEST(SortedPrefixFillTest, ManyTextsGrowTheTableOfRepeatsAndKeepTheFirstOfEachSpelling)
{
    for (const size_t limit : { SortedPrefixFill::kRepeatTableLimit, size_t { 100 } }) {
        StringList list;
        SortedPrefixFill fill(list, limit);
        Texts expected;
        for (int i = 0; i < 5000; ++i) {
            const std::string text = "Subject number " + std::to_string(i);
            fill.add(text);
            expected.push_back(text);
        }
        for (int i = 0; i < 5000; i += 7) {
            fill.add("SUBJECT NUMBER " + std::to_string(i)); // a repeat in other letters
        }
        fill.add("subject"); // begins them all, but comes after them: refused
        fill.commit();
        std::sort(expected.begin(), expected.end(), LessNoCase {});
        // "Subject number 1" begins "Subject number 10" and so on, but was offered first: all stay.
        EXPECT_EQ(list.entries(), expected) << "limit " << limit;
    }
}

void LongTextsAgainstAddSorted(size_t limit)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        StringList expected;
        StringList actual;
        for (int i = 0; i < static_cast<int>(random() % 3); ++i) {
            const std::string s = LongText(random);
            expected.addSorted(s);
            actual.addSorted(s);
        }
        SortedPrefixFill fill(actual, limit);
        for (int i = 0; i < 40; ++i) {
            const std::string s = LongText(random);
            if (expected.find(s) < 0) {
                expected.addSorted(s);
            }
            fill.add(s);
        }
        fill.commit();
        ASSERT_EQ(actual.entries(), expected.entries()) << "round " << round << ", limit " << limit;
    }
}

} // namespace
} // namespace iw
