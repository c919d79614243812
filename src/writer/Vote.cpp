/*
 * Turns the user's answer about the message shown into a vote record for the OUTBOX. VoteOnMessage
 * first checks that a vote is possible, then asks either for ballot numbers or for + or -.
 * BallotPrompt and ParseBallot are the two halves of the poll question: one numbers the answers,
 * the other turns typed numbers into a bit mask. Nothing is written until the typed text has been
 * accepted, so each early return leaves the OUTBOX as it was.
 */
#include "writer/Vote.h"

#include "platform/Cp437.h"
#include "program/Program.h"
#include "store/OutboxWriter.h"
#include "store/QwkRecord.h"
#include "store/ReplyExtras.h"
#include "store/Text.h"
#include "writer/SendMessage.h"

#include <charconv>

namespace iw {

namespace {

// The board's mask has a bit for each of the first 16 answers.
constexpr std::size_t kMostBallotAnswers = 16;

constexpr std::string_view kUpDownPrompt = "Vote this message up (+) or down (-):";

} // namespace

// Walks the text word by word, with blanks and commas in any mix as separators. For "1,3" the
// first word sets bit 0 (mask 1) and the second sets bit 2 (mask 5). One bad word drops the whole
// ballot.
std::optional<uint32_t> ParseBallot(std::string_view typed, std::size_t answerCount)
{
    uint32_t mask = 0;
    size_t pos = 0;
    while (pos < typed.size()) {
        const size_t start = typed.find_first_not_of(" ,", pos);
        if (start == std::string_view::npos) {
            break;
        }
        size_t end = typed.find_first_of(" ,", start);
        if (end == std::string_view::npos) {
            end = typed.size();
        }
        unsigned number = 0;
        const auto [stop, error] = std::from_chars(typed.data() + start, typed.data() + end, number);
        // The test of `stop` refuses words such as "2x", where a number is followed by other
        // characters. The range tests must come before the shift: 0 would make `number - 1` wrap
        // round, and a large number would shift past the mask's width.
        if (error != std::errc() || stop != typed.data() + end || number < 1 || number > answerCount ||
            number > kMostBallotAnswers || (mask & (1U << (number - 1))) != 0) {
            return std::nullopt;
        }
        mask |= 1U << (number - 1);
        pos = end;
    }
    // Empty text, or separators alone, leaves the mask 0 and so counts as no ballot.
    return mask == 0 ? std::nullopt : std::optional<uint32_t>(mask);
}

// The numbers shown are index + 1, which is how ParseBallot counts them back into bits.
std::string BallotPrompt(std::string_view question, const std::vector<std::string>& answers)
{
    std::string prompt = "Your answer to \"" + std::string(question) + "\" (the numbers of your choices):";
    for (size_t i = 0; i < answers.size(); ++i) {
        prompt += "\r\n" + std::to_string(i + 1) + "  " + answers[i];
    }
    return prompt;
}

void VoteOnMessage(Program& program)
{
    Prompter& prompter = program.ports.prompter;
    const MessageExtras& shown = program.extras;
    if (!program.board.Voting) {
        prompter.tell(kNoVotingMessage);
        return;
    }
    if (shown.Kind == MessageKind::vote) {
        prompter.tell(kVoteOnVoteMessage);
        return;
    }
    if (shown.MessageId.empty()) {
        prompter.tell(kNoMessageIdMessage);
        return;
    }

    ReplyExtras vote;
    vote.InReplyTo = shown.MessageId;
    vote.Sender = Ibm437ToUtf8(program.userName());
    const CurrentHeader& header = program.header;
    if (shown.Kind == MessageKind::poll) {
        // The full subject wins over the header field. The header field is always converted from
        // code page 437, the full subject just when the message is not marked as UTF-8.
        const std::string question = shown.SubjectFull.empty()
                                         ? Cp437ToUtf8(TrimRight(header.field(HeaderField::subject)))
                                         : (shown.Utf8 ? shown.SubjectFull : Cp437ToUtf8(shown.SubjectFull));
        std::vector<std::string> answers;
        for (const std::string& answer : shown.PollAnswers) {
            answers.push_back(shown.Utf8 ? answer : Cp437ToUtf8(answer));
        }
        const std::optional<std::string> typed =
            prompter.input(kVoteCaption, BallotPrompt(question, answers), "");
        // No text means the box was cancelled, which ends the command without a message.
        if (!typed) {
            return;
        }
        const std::optional<uint32_t> mask = ParseBallot(*typed, answers.size());
        if (!mask) {
            prompter.tell("\"" + *typed + "\" names none of the answers 1 to " +
                          std::to_string(answers.size()) + " (each once). Nothing was sent.");
            return;
        }
        vote.Vote = VoteKind::ballot;
        vote.Votes = *mask;
    } else {
        const std::optional<std::string> typed = prompter.input(kVoteCaption, kUpDownPrompt, "+");
        if (!typed) {
            return;
        }
        // Blanks after the sign are dropped first, so "+ " still counts as "+".
        const std::string choice = TrimRight(*typed);
        if (choice == "+") {
            vote.Vote = VoteKind::up;
        } else if (choice == "-") {
            vote.Vote = VoteKind::down;
        } else {
            prompter.tell("Type + to vote the message up or - to vote it down. Nothing was sent.");
            return;
        }
    }

    // The vote is addressed to the message's author, about its subject, in its conference.
    CurrentHeader record = header;
    // The record begins as a copy of the shown header, so fields not set below, such as the
    // subject, carry over. The password is blanked to its full width so that the original's is not
    // copied.
    record.field(HeaderField::to) = PadField(TrimRight(header.field(HeaderField::from)));
    record.field(HeaderField::from) = PadField(program.userName());
    record.field(HeaderField::password) = std::string(kPasswordWidth, ' ');
    record.field(HeaderField::reference) = ReferenceFor(header.field(HeaderField::number));
    record.field(HeaderField::active_flag) = std::string(kActiveFlag);
    record.field(HeaderField::logical_number).clear();
    // The confirmation depends on the write's result; when it is false, nothing more is said here.
    if (WriteVoteToOutbox(program, record, vote)) {
        prompter.tell(kVoteWrittenMessage);
    }
}

} // namespace iw
