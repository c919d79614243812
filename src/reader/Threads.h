#pragma once
// Threads: the messages of the database in hand as trees of answers. A message answers the one
// its In-Reply-To names by Message-ID; without ids, the one its reference field names by number
// within its conference; without either, the first message of its conference with the same
// subject once "Re:" prefixes are taken off. The links are built on the first thread command
// after a load (program.threads), from one walk over the header blocks.

#include "program/Dialogs.h"
#include "program/MessageThreads.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kLastInThread = "This is the last message of its thread.";
inline constexpr std::string_view kAnswersNone = "This message answers no message of this database.";

/// What links one message into its thread.
struct ThreadKey {
    uint64_t id = 0;      ///< hash of its Message-ID; 0 for none
    uint64_t replyTo = 0; ///< hash of its In-Reply-To; 0 for none
    int32_t conference = 0;
    std::string number;    ///< its number field without blanks
    std::string reference; ///< its reference field without blanks ("" or "0" for none)
    std::string subject;   ///< ThreadSubject of its subject
    /// Its subject began with "Re:": cut to the header's width, it may be the first part of the
    /// subject it answers.
    bool answer = false;
};

/// A subject as threads compare it: blanks around it and every leading "Re:" (letters in any
/// case, blanks after it) taken off.
std::string ThreadSubject(std::string_view subject);

/// Whether a subject begins with "Re:" (letters in any case, blanks before it).
bool IsAnswerSubject(std::string_view subject);

/// The threads of messages given in file order. A link that would close a circle is cut.
MessageThreads LinkThreads(const std::vector<ThreadKey>& keys);

/// Builds program.threads for the message list when it is not built yet. Throws FatalFileError
/// when the database cannot be read.
void EnsureThreads(Program& program);

/// The message after `index` in its thread, answers before the next sibling (depth first), or -1.
int32_t NextInThread(const MessageThreads& threads, int32_t index);

/// The first message of the thread `index` belongs to.
int32_t ThreadRoot(const MessageThreads& threads, int32_t index);

/// The messages of the thread of `index`, depth first from its root, each with its depth; at
/// most `limit` of them.
std::vector<std::pair<int32_t, int32_t>> ThreadMembers(const MessageThreads& threads, int32_t index,
                                                       size_t limit);

/// The index in the message list of the message shown, or -1.
int32_t ShownMessageIndex(const Program& program);

/// Menu command "Next in Thread": the next message of the shown one's thread, within all
/// messages; at the end of the thread, kLastInThread.
void ShowNextInThread(Program& program);

/// Menu command "Up to Parent": the message the shown one answers, within all messages; for a
/// thread's first message, kAnswersNone.
void ShowParentMessage(Program& program);

/// The most messages of one thread the chooser lists.
inline constexpr size_t kThreadChooserRows = 5000;
inline constexpr std::string_view kThreadChooserCaption = "Thread";

/// The Thread chooser: the thread of the message shown, as a tree, its messages depth first,
/// the one shown marked; the user picks one to read.
class ThreadChooserModel final : public DialogModel {
public:
    struct Row {
        int32_t index = 0; ///< in the message list
        int32_t depth = 0; ///< 0 for the thread's first message
        std::string text;  ///< the entry shown, in UTF-8
    };

    ThreadChooserModel(const Program& program, int32_t shown);
    DialogKind kind() const override { return DialogKind::thread_chooser; }

    const std::vector<Row>& rows() const { return rows_; }
    /// The row of the message shown, or -1.
    int currentRow() const { return current_; }
    /// The user chose row `row` (OK or a double click).
    void choose(int row);
    /// The message list index chosen, or -1 when the chooser closed without a choice.
    int32_t chosen() const { return chosen_; }

private:
    std::vector<Row> rows_;
    int current_ = -1;
    int32_t chosen_ = -1;
};

/// Menu command "Thread...": the Thread chooser over the shown message's thread; the message
/// chosen is shown within all messages. Without a message shown, kNoMessagesToShow.
void ChooseInThread(Program& program);

} // namespace iw
