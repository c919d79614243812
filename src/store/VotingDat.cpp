/*
 * Turns the text of a VOTING.DAT into a list of items. ParseVotingDat walks the sections in order
 * and carries the offset from one section to the next, which must be the item it belongs to.
 * TakeKey then fills the item from its keys, and keys it does not know are passed over.
 * IsPollNamed later matches a vote's reference to its poll.
 */
#include "store/VotingDat.h"

#include "program/StringList.h"
#include "store/IniSections.h"

#include <charconv>
#include <optional>

namespace iw {

namespace {

// Bounds the resize in TakeKey, so that a key such as PollAnswer4000000000 cannot ask for a huge
// list. It is also the number of bits in a ballot.
constexpr size_t kMostAnswers = 64;

/// The number N of a key "<prefix>N"; none for another key.
std::optional<size_t> NumberedKey(std::string_view key, std::string_view prefix)
{
    // At least one character must follow the prefix, so "PollAnswer" alone has no number.
    if (key.size() <= prefix.size() || !StartsWithNoCase(key, prefix)) {
        return std::nullopt;
    }
    size_t n = 0;
    const std::string_view digits = key.substr(prefix.size());
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole rest must be digits: "Comment3" gives 3, "Comment3x" gives none, and so does a
    // number too large for size_t.
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return n;
}

// Reads "0x5" as 5, bits 0 and 2, and a text without the prefix as decimal. A text that does not
// begin with a digit, or a number too large, leaves the mask 0.
uint64_t ParseMask(std::string_view value)
{
    int base = 10;
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        value.remove_prefix(2);
        base = 16;
    }
    uint64_t mask = 0;
    std::from_chars(value.data(), value.data() + value.size(), mask, base);
    return mask;
}

void TakeKey(VotingItem& item, std::string_view key, std::string_view value)
{
    const auto is = [&](std::string_view name) { return CompareNoCase(key, name) == 0; };
    if (is("Subject")) {
        item.subject = value;
    } else if (is("Message-ID")) {
        item.messageId = value;
    } else if (is("In-Reply-To")) {
        item.inReplyTo = value;
    } else if (is("UpVote")) {
        item.upVote = IniTrue(value);
    } else if (is("DownVote")) {
        item.downVote = IniTrue(value);
    } else if (is("Votes")) {
        item.ballot = ParseMask(value);
    } else if (is("Sender")) {
        item.sender = value;
    } else if (is("WhenWritten")) {
        item.whenWritten = value;
    } else if (is("Conference")) {
        item.conference = value;
    } else if (const std::optional<size_t> n = NumberedKey(key, "PollAnswer"); n && *n < kMostAnswers) {
        // Answers may come in any order: PollAnswer2 alone makes three entries, the first two
        // empty until their own keys come.
        if (item.answers.size() <= *n) {
            item.answers.resize(*n + 1);
        }
        item.answers[*n] = value;
    } else if (const std::optional<size_t> c = NumberedKey(key, "Comment"); c && *c < kMostAnswers) {
        if (item.comments.size() <= *c) {
            item.comments.resize(*c + 1);
        }
        item.comments[*c] = value;
    }
}

} // namespace

std::vector<VotingItem> ParseVotingDat(std::string_view text)
{
    std::vector<VotingItem> items;
    IniSectionReader reader(text);
    int64_t offset = -1; // the record of the item that follows; -1 for none
    while (const std::optional<IniSectionView> section = reader.next()) {
        if (const std::optional<int64_t> at = ParseHexOffset(section->name)) {
            offset = *at;
            continue;
        }
        const size_t colon = section->name.find(':');
        // Any section that is not an offset uses up the offset before it, even one passed over, so
        // a later item cannot be given the record of an earlier one.
        if (offset < 0 || colon == std::string_view::npos) {
            offset = -1;
            continue;
        }
        const std::string_view kind = section->name.substr(0, colon);
        VotingItem item;
        if (CompareNoCase(kind, "poll") == 0) {
            item.kind = VotingKind::poll;
        } else if (CompareNoCase(kind, "vote") == 0) {
            item.kind = VotingKind::vote;
        } else if (CompareNoCase(kind, "close") == 0) {
            item.kind = VotingKind::close;
        } else {
            offset = -1;
            continue;
        }
        item.offset = offset;
        item.id = section->name.substr(colon + 1);
        ForEachIniEntry(section->body,
                        [&](std::string_view key, std::string_view value) { TakeKey(item, key, value); });
        items.push_back(std::move(item));
        offset = -1;
    }
    return items;
}

bool IsPollNamed(const VotingItem& item, std::string_view reference)
{
    // An empty reference is refused first, or it would match each poll that has no Message-ID.
    return !reference.empty() && (item.id == reference || item.messageId == reference);
}

} // namespace iw
