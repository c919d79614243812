/*
 * Links the listed messages into trees of answers and moves through them. EnsureThreads walks the
 * database file once to collect a key per message, and LinkThreads turns the keys into parent,
 * first-child and next-sibling arrays indexed like the message list. The commands call
 * EnsureThreads before they read those arrays, find the shown message's index by its file offset,
 * and pass the index they reach to ChooseMessageEntry. In the arrays -1 means no such message.
 */
#include "reader/Threads.h"

#include "platform/Cp437.h"
#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/StringList.h"
#include "reader/Loading.h"
#include "reader/Navigation.h"
#include "store/DatabaseFiles.h"
#include "store/QwkRecord.h"
#include "store/RecordWalk.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace iw {

namespace {

// Takes off blanks only, not tabs. The result is a view into `text`, so it must be copied before
// the text behind it goes away.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// The keys of the listed records, from one walk over the database (records in file order, as
/// the offset list is).
class KeyCollector final : public RecordVisitor {
public:
    KeyCollector(const Program& program, std::vector<ThreadKey>& keys) : program_(program), keys_(keys) {}

    // Steps through file and offset list together, which works only while both ascend, as `next_`
    // never goes back. With offsets 128 and 640, a record at 384 moves `next_` on to 640, finds no
    // match and returns, leaving 640 for a later record.
    void record(int64_t offset, std::string_view block, int32_t /*blocks*/) override
    {
        const std::vector<int64_t>& offsets = program_.lists.OffsetList;
        while (next_ < offsets.size() && offsets[next_] < offset) {
            ++next_;
        }
        if (next_ >= offsets.size() || offsets[next_] != offset) {
            return; // not a message of the lists (a vote counted into its target)
        }
        ThreadKey& key = keys_[next_];
        key.conference = ParseConference(block);
        key.number = Trim(ReadHeaderField(block, HeaderField::number));
        key.reference = Trim(ReadHeaderField(block, HeaderField::reference));
        const std::string subject = ReadHeaderField(block, HeaderField::subject);
        key.subject = ThreadSubject(subject);
        key.answer = IsAnswerSubject(subject);
        // Without an extras entry both hashes stay 0, and the message can be linked only by
        // reference number or subject.
        if (const ExtrasEntry* entry = program_.extrasIndex.find(offset)) {
            key.id = entry->id;
            key.replyTo = entry->replyTo;
        }
    }
    // Nothing to collect: a listed message whose record is not delivered keeps its empty key, so
    // it neither finds a parent nor becomes one.
    void damaged(int64_t /*offset*/, int64_t /*length*/) override {}

private:
    const Program& program_;
    std::vector<ThreadKey>& keys_;
    // Index of the first listed offset not yet passed; it is also the index into `keys_`, which
    // must be as long as the offset list.
    size_t next_ = 0;
};

} // namespace

// "Re: RE: Lunch " becomes "LUNCH". Only the letters a to z are folded, other bytes stay as they
// are, and a subject of nothing but "Re:" becomes empty, which LinkThreads does not link by.
std::string ThreadSubject(std::string_view subject)
{
    subject = Trim(subject);
    while (subject.size() >= 3 && StartsWithNoCase(subject, "re:")) {
        subject = Trim(subject.substr(3));
    }
    std::string folded(subject);
    for (char& c : folded) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return folded;
}

bool IsAnswerSubject(std::string_view subject)
{
    return StartsWithNoCase(Trim(subject), "re:");
}

MessageThreads LinkThreads(const std::vector<ThreadKey>& keys)
{
    const auto n = static_cast<int32_t>(keys.size());
    MessageThreads threads;
    threads.parent.assign(keys.size(), -1);
    threads.firstChild.assign(keys.size(), -1);
    threads.nextSibling.assign(keys.size(), -1);

    // The two maps below hold views into the strings of `keys`, so `keys` must not change while
    // they are in use.
    std::unordered_map<uint64_t, int32_t> byId;
    std::map<std::pair<int32_t, std::string_view>, int32_t> byNumber;
    std::map<std::pair<int32_t, std::string_view>, int32_t> bySubject;
    // Ids and numbers are gathered in a pass of their own, so an answer can find its parent even
    // when the parent comes later in the file. With duplicates try_emplace keeps the first
    // message.
    for (int32_t i = 0; i < n; ++i) {
        const ThreadKey& key = keys[static_cast<size_t>(i)];
        if (key.id != 0) {
            byId.try_emplace(key.id, i);
        }
        if (!key.number.empty()) {
            byNumber.try_emplace({ key.conference, key.number }, i);
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const ThreadKey& key = keys[static_cast<size_t>(i)];
        int32_t parent = -1;
        if (key.replyTo != 0) {
            if (const auto it = byId.find(key.replyTo); it != byId.end()) {
                parent = it->second;
            }
        }
        // Tried only when the Message-ID gave no parent; numbers are compared within one
        // conference, as text.
        if (parent < 0 && !key.reference.empty() && key.reference != "0") {
            if (const auto it = byNumber.find({ key.conference, key.reference }); it != byNumber.end()) {
                parent = it->second;
            }
        }
        if (!key.subject.empty()) {
            // Entered even when a parent is already known, so later messages can find this
            // subject. The map fills as the loop goes, so a subject link points only to an earlier
            // message, the first with that subject.
            const auto [it, added] = bySubject.try_emplace({ key.conference, key.subject }, i);
            if (parent < 0 && !added) {
                parent = it->second;
            } else if (parent < 0 && key.answer) {
                // "Re: " took room from the subject: the answered one may go on beyond it.
                auto longer = std::next(it);
                if (longer != bySubject.end() && longer->first.first == key.conference &&
                    longer->first.second.substr(0, key.subject.size()) == key.subject) {
                    parent = longer->second;
                }
            }
        }
        // A message that names itself by id or number becomes a root.
        threads.parent[static_cast<size_t>(i)] = parent == i ? -1 : parent;
    }

    // A circle of links (two messages naming each other) is cut where the walk up closes it.
    std::vector<uint8_t> state(keys.size(), 0); // 0 not seen, 1 on the walk, 2 done
    std::vector<int32_t> path;
    for (int32_t i = 0; i < n; ++i) {
        path.clear();
        int32_t j = i;
        // The walk stops at a root or at a message already seen. State 2 there means an earlier
        // walk settled the rest; state 1 means this walk has come back on itself.
        while (j >= 0 && state[static_cast<size_t>(j)] == 0) {
            state[static_cast<size_t>(j)] = 1;
            path.push_back(j);
            j = threads.parent[static_cast<size_t>(j)];
        }
        if (j >= 0 && state[static_cast<size_t>(j)] == 1) {
            // The last message on the path holds the link that closes the circle. If 0 and 1 name
            // each other, the walk from 0 collects 0 and 1, and the parent of 1 is cleared: 1
            // becomes the root and 0 its answer. Without the cut, ThreadRoot would never end.
            threads.parent[static_cast<size_t>(path.back())] = -1;
        }
        for (const int32_t k : path) {
            state[static_cast<size_t>(k)] = 2;
        }
    }
    // Runs backwards because each child is put in front of its siblings, which leaves them in file
    // order: for children 2 and 5, 5 goes in first, then 2 with 5 as its next sibling. It must
    // come after the circles are cut, since it copies the final parents.
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t p = threads.parent[static_cast<size_t>(i)];
        if (p >= 0) {
            threads.nextSibling[static_cast<size_t>(i)] = threads.firstChild[static_cast<size_t>(p)];
            threads.firstChild[static_cast<size_t>(p)] = i;
        }
    }
    threads.built = true;
    return threads;
}

void EnsureThreads(Program& program)
{
    // A list that changed length is noticed here; code that replaces it with one of the same
    // length has to clear `built`.
    if (program.threads.built && program.threads.parent.size() == program.lists.OffsetList.size()) {
        return;
    }
    std::vector<ThreadKey> keys(program.lists.OffsetList.size());
    // Without a database file the keys stay empty and every message becomes a thread of its own.
    if (const std::optional<std::filesystem::path> path = CurrentDatabaseFile(program)) {
        KeyCollector collector(program, keys);
        WalkRecordFile(*path, collector);
    }
    // The threads hold indices only, so `keys` may go once this returns.
    program.threads = LinkThreads(keys);
}

// Takes the first answer, else the next sibling of the message or of its nearest ancestor that has
// one. If 0 has answers 1 and 4, and 1 has answer 2, the order is 0, 1, 2, 4: from 2 the climb
// reaches 1, whose sibling is 4. Roots have no sibling, so the search never enters another thread.
int32_t NextInThread(const MessageThreads& threads, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= threads.parent.size()) {
        return -1;
    }
    if (const int32_t child = threads.firstChild[static_cast<size_t>(index)]; child >= 0) {
        return child;
    }
    for (int32_t i = index; i >= 0; i = threads.parent[static_cast<size_t>(i)]) {
        if (const int32_t sibling = threads.nextSibling[static_cast<size_t>(i)]; sibling >= 0) {
            return sibling;
        }
    }
    return -1;
}

// Climbs until a message has no parent. An index outside the list comes back unchanged, so callers
// must check the result.
int32_t ThreadRoot(const MessageThreads& threads, int32_t index)
{
    while (index >= 0 && static_cast<size_t>(index) < threads.parent.size() &&
           threads.parent[static_cast<size_t>(index)] >= 0) {
        index = threads.parent[static_cast<size_t>(index)];
    }
    return index;
}

std::vector<std::pair<int32_t, int32_t>> ThreadMembers(const MessageThreads& threads, int32_t index,
                                                       size_t limit)
{
    std::vector<std::pair<int32_t, int32_t>> members;
    const int32_t root = ThreadRoot(threads, index);
    if (root < 0 || static_cast<size_t>(root) >= threads.parent.size()) {
        return members;
    }
    // An explicit stack keeps long chains of answers from deepening the call stack. Reaching
    // `limit` keeps the first messages in depth-first order and drops the rest.
    std::vector<std::pair<int32_t, int32_t>> stack { { root, 0 } };
    while (!stack.empty() && members.size() < limit) {
        const auto [i, depth] = stack.back();
        stack.pop_back();
        members.emplace_back(i, depth);
        std::vector<int32_t> children;
        for (int32_t c = threads.firstChild[static_cast<size_t>(i)]; c >= 0;
             c = threads.nextSibling[static_cast<size_t>(c)]) {
            children.push_back(c);
        }
        // Pushed in reverse so that the first answer is popped first. With answers 1 and 4 under
        // 0, and 2 under 1, the result is (0,0), (1,1), (2,2), (4,1).
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.emplace_back(*it, depth + 1);
        }
    }
    return members;
}

int32_t ShownMessageIndex(const Program& program)
{
    const std::optional<int64_t> offset = ShownMessageOffset(program);
    return offset ? FindOffsetPosition(program.lists.OffsetList, *offset) : -1;
}

void ShowNextInThread(Program& program)
{
    EnsureThreads(program);
    // With no message shown the index is -1, NextInThread returns -1 as well, and the user gets
    // the same notice as at the end of a thread.
    const int32_t next = NextInThread(program.threads, ShownMessageIndex(program));
    if (next < 0) {
        program.ports.prompter.tell(kLastInThread);
        return;
    }
    ChooseMessageEntry(program, next);
}

void ShowParentMessage(Program& program)
{
    EnsureThreads(program);
    const int32_t index = ShownMessageIndex(program);
    // The range check also covers -1 for no message shown, which ends in the same notice as a
    // message without a parent.
    const int32_t parent = index >= 0 && static_cast<size_t>(index) < program.threads.parent.size()
                               ? program.threads.parent[static_cast<size_t>(index)]
                               : -1;
    if (parent < 0) {
        program.ports.prompter.tell(kAnswersNone);
        return;
    }
    ChooseMessageEntry(program, parent);
}

// Reads program.threads as it stands, so EnsureThreads must have run first. `current_` stays -1
// when the shown message lies beyond the row limit.
ThreadChooserModel::ThreadChooserModel(const Program& program, int32_t shown)
{
    const StringList& entries = program.lists.MessageList;
    const std::vector<int64_t>& offsets = program.lists.OffsetList;
    for (const auto& [index, depth] : ThreadMembers(program.threads, shown, kThreadChooserRows)) {
        // An index must be valid in both lists, as the entry text comes from one and the offset
        // for the long entry from the other.
        if (index >= entries.size() || static_cast<size_t>(index) >= offsets.size()) {
            continue;
        }
        const std::string* whole = program.extrasIndex.longEntry(offsets[static_cast<size_t>(index)]);
        if (index == shown) {
            // Taken before the push, so the size is the number of the row about to be added.
            current_ = static_cast<int>(rows_.size());
        }
        rows_.push_back(Row { index, depth, whole != nullptr ? *whole : Cp437ToUtf8(entries.at(index)) });
    }
}

// A row out of range is ignored, leaving an earlier choice or -1 in place.
void ThreadChooserModel::choose(int row)
{
    if (row >= 0 && static_cast<size_t>(row) < rows_.size()) {
        chosen_ = rows_[static_cast<size_t>(row)].index;
    }
}

void ChooseInThread(Program& program)
{
    const int32_t shown = ShownMessageIndex(program);
    // Checked before EnsureThreads, so the database is not walked when there is no thread to show.
    if (shown < 0) {
        program.ports.prompter.tell(kNoMessagesToShow);
        return;
    }
    EnsureThreads(program);
    ThreadChooserModel model(program, shown);
    program.ports.dialogs.run(program, model);
    if (model.chosen() >= 0) {
        ChooseMessageEntry(program, model.chosen());
    }
}

} // namespace iw
