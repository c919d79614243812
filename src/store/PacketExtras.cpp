/*
 * Builds and serves an index, keyed by record offset, of what side files add to the header blocks
 * of messages: long names and subjects, Message-IDs, polls and votes. HeadersIndexBuilder takes
 * the headers text piece by piece; finish then orders its sections, joins in the voting items and
 * counts votes into their targets. The index keeps where each section lies, and IndexedExtras
 * reads and parses that section when a record's extras are wanted. The rest turns extras into text
 * to show and rewrites side files after a record is removed or copied, so that their offsets match
 * the database.
 */
#include "store/PacketExtras.h"

#include "platform/BlockFile.h"
#include "platform/Cp437.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"
#include "program/StringList.h"
#include "store/HeadersDat.h"
#include "store/IniSections.h"
#include "store/QwkRecord.h"
#include "store/Qwke.h"
#include "store/ReplyExtras.h"
#include "store/VotingDat.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>

namespace iw {
namespace fs = std::filesystem;

namespace {

// Longer values do not fit a header block's To, From or Subject field, so takeValue keeps them
// apart.
constexpr size_t kHeaderFieldWidth = 25;
// The byte that ends a line in a QWK message body; AppendLine uses it for text that is not UTF-8.
constexpr char kQwkLineEnd = static_cast<char>(0xE3);
/// The pieces a headers side file is read in.
constexpr size_t kSidePieceSize = size_t { 1 } << 20;

/// A Message-ID as a number to compare by: FNV-1a of its text, never 0 (0 is "none").
uint64_t IdHash(std::string_view id)
{
    if (id.empty()) {
        return 0;
    }
    // The bytes are hashed as they stand, so IDs that differ only in case count as different.
    // finish matches votes to targets by these numbers alone and does not compare the texts.
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : id) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash == 0 ? 1 : hash;
}

bool IsAscii(std::string_view text)
{
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
    // the test.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view TrimmedField(std::string_view field)
{
    // Only trailing blanks go: "All   " gives "All", leading blanks stay, and a field of blanks
    // gives an empty view. The result points into the caller's bytes and must not outlive them.
    const size_t end = field.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}

/// The whole text of a side file, or empty when there is none or it is not an ordinary text
/// file within the limit.
std::string ReadSideFile(const std::optional<fs::path>& path)
{
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) {
        return {};
    }
    // One read of the whole file: a packet's HEADERS.DAT is tens of megabytes.
    const BlockFile file(*path);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (file.size() > static_cast<int64_t>(kSideFileLimit)) {
        return {};
    }
    std::string text(static_cast<size_t>(file.size()), '\0');
    // Cut to what was really read, in case the file became shorter after its size was taken.
    text.resize(file.readAt(0, text.data(), text.size()));
    return text;
}

/// The extras a voting item gives for its own record.
MessageExtras VotingExtras(const VotingItem& item)
{
    MessageExtras extras;
    // Whatever is not a poll becomes a vote: ballots, up and down votes and the closing of a poll.
    // The VoteKind entry below tells them apart.
    extras.Kind = item.kind == VotingKind::poll ? MessageKind::poll : MessageKind::vote;
    extras.SubjectFull = item.subject;
    extras.FromFull = item.sender;
    extras.WhenWritten = item.whenWritten;
    extras.Conference = item.conference;
    // The item's own id stands in for a missing Message-ID. finish hashes this value for polls, so
    // it is what a vote must name to be counted.
    extras.MessageId = item.messageId.empty() ? item.id : item.messageId;
    extras.InReplyTo = item.inReplyTo;
    if (item.kind == VotingKind::poll) {
        extras.PollAnswers = item.answers;
        // One counter for each answer, all at zero; finish adds the ballots once all items are
        // known.
        extras.PollCounts.assign(item.answers.size(), 0);
        for (size_t i = 0; i < item.comments.size(); ++i) {
            // Numbered from 0 without gaps, since VotingText asks for Comment0, Comment1 and so on
            // until one is missing or empty.
            extras.OtherHeaders.emplace_back("Comment" + std::to_string(i), item.comments[i]);
        }
    } else {
        // The tests run in order: a closing wins over an up vote, and an up vote over a down vote.
        // VotingText reads the word back to choose its wording.
        extras.OtherHeaders.emplace_back("VoteKind", item.kind == VotingKind::close ? "close"
                                                     : item.upVote                  ? "up"
                                                     : item.downVote                ? "down"
                                                                                    : "ballot");
    }
    return extras;
}

/// Reads sections of the headers side file, opening it on the first; a file gone or unreadable
/// since the load gives "" (the header block's fields stay).
std::function<std::string(int64_t, uint32_t)> SideFileReader(const ExtrasIndex& index)
{
    // Shared, so that copies of the returned function use one open file. It stays empty until the
    // first read, and after a failed open the next call tries again.
    auto file = std::make_shared<std::optional<BlockFile>>();
    // The path is captured by value, so the reader does not depend on `index` living on.
    return [file, path = index.headersFile](int64_t at, uint32_t length) {
        std::string section(length, '\0');
        try {
            if (!*file) {
                file->emplace(path);
            }
            // A read that ends early leaves a shorter section, not one padded with zero bytes.
            section.resize((*file)->readAt(at, section.data(), section.size()));
        } catch (const FatalFileError&) {
            section.clear();
        }
        return section;
    };
}

void AppendLine(std::string& text, std::string_view line, bool utf8)
{
    text.append(line);
    // 0xE3 can begin a multi-byte character in UTF-8, so text in that encoding gets a plain
    // newline.
    text += utf8 ? '\n' : kQwkLineEnd;
}

} // namespace

/// The work of a HeadersIndexBuilder: the line in hand split off the bytes as they come, and the
/// section and entry it belongs to.
struct HeadersIndexBuilder::State {
    explicit State(uint64_t expectedSize) : expectedSize(expectedSize) {}

    // Used only to guess how many entries to reserve; it does not limit what push accepts.
    uint64_t expectedSize;
    ExtrasBuild build;
    // True while each section's offset is greater than the one before. A repeat or a step back
    // clears it, and finish then sorts the entries and drops repeats.
    bool inOrder = true;
    uint64_t consumed = 0;    ///< the bytes before `carry`, or before the piece in hand
    std::string carry;        ///< the start of a line that a piece ended inside
    bool sectionOpen = false; ///< build.index.entries.back() is the section in hand
    // The long values of the section in hand; closeSection hands them over and empties this for
    // the next one.
    LongFields fields;
    // Set once a value has gone into `fields`; without it closeSection adds no LongFields, so
    // ordinary sections take no room there.
    bool longOne = false;
    int field = -1;    ///< the key of the last entry: 0-2 To, Sender, Subject; -1 another
    std::string value; ///< its value (folded lines joined), while field >= 0
    // Set at the first attempt, so that room is guessed once only.
    bool reserved = false;

    /// An entry's value is taken for the long fields when it is longer than a header's field or
    /// not ASCII, the first such value of each key counting.
    void takeValue()
    {
        if (field >= 0) {
            // line stops joining folded lines only after the limit has been reached, so the value
            // can be somewhat too long and is cut here.
            const std::string_view v = std::string_view(value).substr(0, kIniValueLimit);
            std::string& kept = fields.values[static_cast<size_t>(field)];
            // A 30-letter subject is kept and "Hello" is not, since the header block holds the
            // short one whole. A short value with a byte from 0x80 up is kept too.
            if (kept.empty() && (v.size() > kHeaderFieldWidth || !IsAscii(v))) {
                kept = v;
                longOne = true;
            }
        }
        // With no key in hand a second call does nothing, so blank lines, new keys and section
        // ends can each call this freely.
        field = -1;
    }

    void closeSection(uint64_t end)
    {
        // Must come first: the section's last value is still waiting and would be missed when
        // `fields` is handed over.
        takeValue();
        if (!sectionOpen) {
            return;
        }
        ExtrasEntry& entry = build.index.entries.back();
        // `end` is where the next heading begins, or the end of the text. A section whose text
        // starts at 12 and ends before a heading at 200 has length 188.
        entry.headerLength = static_cast<uint32_t>(end - static_cast<uint64_t>(entry.headerAt));
        if (longOne) {
            fields.offset = entry.offset;
            // Read only now, because the Utf8 line may stand after the Subject or Sender it
            // applies to.
            fields.utf8 = entry.utf8;
            build.longFields.push_back(std::move(fields));
        }
        // Needed after the move above, which leaves the strings in an unspecified state; a
        // leftover would count as the next section's first long value.
        fields = {};
        longOne = false;
        sectionOpen = false;
    }

    /// Room for the file's sections, guessed from the first ones: a section's size hardly
    /// changes within a board's file, and growing by doubling would need twice the memory.
    void reserveRoom(uint64_t at)
    {
        std::vector<ExtrasEntry>& entries = build.index.entries;
        // Set even when no room is reserved, so the guess is not repeated for each later section.
        reserved = true;
        if (expectedSize > at && at > 0) {
            const double perSection = static_cast<double>(at) / static_cast<double>(entries.size());
            // If 64 sections took the first 32,000 bytes, each takes 500; a file of 1,000,000
            // bytes should then hold about 2000, and 2116 are reserved. A poor guess is harmless:
            // the vector can still grow, and finish gives back large excess.
            entries.reserve(static_cast<size_t>(static_cast<double>(expectedSize) / perSection * 1.05) + 16);
        }
    }

    /// One line without its line end; `at` is where it begins in the file, `next` where the
    /// line after it begins.
    void line(std::string_view line, uint64_t at, uint64_t next)
    {
        // Files with CR LF line ends give the same lines as those with LF alone. `at` and `next`
        // still count the CR.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // A blank line ends a folded value but not the section: later entries still belong to it,
        // while an indented line straight after the blank is ignored.
        if (line.empty()) {
            takeValue();
            return;
        }
        const char first = line.front();
        std::vector<ExtrasEntry>& entries = build.index.entries;
        if (first == '[') {
            // Closed at `at`, the start of this heading, so the heading is not counted into the
            // section before it. This happens even if the new heading proves unusable.
            closeSection(at);
            const size_t close = line.rfind(']');
            if (close == std::string_view::npos) {
                return;
            }
            const std::optional<int64_t> offset = ParseHexOffset(ini_detail::Trim(line.substr(1, close - 1)));
            // With no section open, all lines up to the next usable heading are passed over and do
            // not land in the section before.
            if (!offset) {
                return;
            }
            // At the 65th heading `at` covers exactly the 64 sections already stored, which makes
            // the average in reserveRoom right.
            if (!reserved && entries.size() == 64) {
                reserveRoom(at);
            }
            inOrder = inOrder && (entries.empty() || entries.back().offset < *offset);
            // The section's text starts on the line after the heading, so what is later given to
            // ParseHeaderSection does not contain the heading.
            entries.push_back(ExtrasEntry { .offset = *offset, .headerAt = static_cast<int64_t>(next) });
            sectionOpen = true;
            return;
        }
        if (!sectionOpen) {
            return;
        }
        // An indented line continues the entry before it: "Subject: Hello" followed by " world"
        // gives "Hello world". It matters only while To, Sender or Subject is in hand.
        if (first == ' ' || first == '\t') {
            if (field >= 0) {
                const std::string_view more = ini_detail::Trim(line);
                // Stops a value with endless continuation lines from growing without bound; lines
                // after the limit are dropped.
                if (!more.empty() && value.size() < kIniValueLimit) {
                    value += ' ';
                    value.append(more);
                }
            }
            return;
        }
        // A new entry ends the value before it, and `field` is -1 from here on unless the switch
        // sets it.
        takeValue();
        // Only the keys the index needs are split: To, Sender, Subject, Message-ID,
        // In-Reply-To and Utf8; a line of any other is passed over on its first letter.
        const char lower = first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
        if (lower != 't' && lower != 's' && lower != 'm' && lower != 'i' && lower != 'u') {
            return;
        }
        const auto split = ini_detail::SplitEntry(line);
        if (!split) {
            return;
        }
        const auto [key, v] = *split;
        ExtrasEntry& entry = entries.back();
        // The length picks the one key that can match, so a line costs at most one comparison
        // without regard to case.
        switch (key.size()) {
        case 2:
            field = CompareNoCase(key, "To") == 0 ? 0 : -1;
            break;
        case 4:
            if (CompareNoCase(key, "Utf8") == 0) {
                // One true value is enough; a later Utf8 line cannot switch it off again.
                entry.utf8 = entry.utf8 || IniTrue(v);
            }
            break;
        case 6:
            field = CompareNoCase(key, "Sender") == 0 ? 1 : -1;
            break;
        case 7:
            field = CompareNoCase(key, "Subject") == 0 ? 2 : -1;
            break;
        case 10:
            // The first Message-ID that is not empty counts. An empty one hashes to 0, so a later
            // line may still fill the id; In-Reply-To below works alike.
            if (entry.id == 0 && CompareNoCase(key, "Message-ID") == 0) {
                entry.id = IdHash(v.substr(0, kIniValueLimit));
            }
            break;
        case 11:
            if (entry.replyTo == 0 && CompareNoCase(key, "In-Reply-To") == 0) {
                entry.replyTo = IdHash(v.substr(0, kIniValueLimit));
            }
            break;
        default:
            break;
        }
        if (field >= 0) {
            // Copied, because the line may lie in the caller's piece, which is gone by the time a
            // later push ends the value.
            value.assign(v);
        }
    }
};

HeadersIndexBuilder::HeadersIndexBuilder(uint64_t expectedSize)
    : state_(std::make_unique<State>(expectedSize))
{}

// Defined here because destroying the unique_ptr needs the complete State, which this source
// defines.
HeadersIndexBuilder::~HeadersIndexBuilder() = default;

void HeadersIndexBuilder::push(std::string_view bytes)
{
    State& s = *state_;
    const char* text = bytes.data();
    const size_t size = bytes.size();
    size_t pos = 0;
    // The last piece ended inside a line, so that line is finished first. The pieces may be split
    // anywhere, even between CR and LF.
    if (!s.carry.empty()) {
        const void* nl = std::memchr(text, '\n', size);
        const size_t end = nl == nullptr ? size : static_cast<size_t>(static_cast<const char*>(nl) - text);
        s.carry.append(text, end);
        // The whole piece lies inside one line: it joins `carry`, and `consumed` stays at that
        // line's start.
        if (nl == nullptr) {
            return;
        }
        const uint64_t at = s.consumed;
        // The added 1 is the newline, which is in neither `carry` nor the line passed on.
        s.consumed += s.carry.size() + 1;
        s.line(s.carry, at, s.consumed);
        s.carry.clear();
        pos = end + 1;
    }
    // The lines that lie whole in this piece are read where they lie.
    const uint64_t base = s.consumed - pos;
    // `base` is the file offset of the piece's first byte. With "abc" carried from offset 100 and
    // the piece "de\nfg", `consumed` becomes 106 and `pos` 3, so `base` is 103, where "d" lies.
    while (pos < size) {
        const void* nl = std::memchr(text + pos, '\n', size - pos);
        if (nl == nullptr) {
            // Copied, since the piece belongs to the caller; the next push or finish completes the
            // line.
            s.carry.assign(text + pos, size - pos);
            break;
        }
        const auto end = static_cast<size_t>(static_cast<const char*>(nl) - text);
        s.line(std::string_view(text + pos, end - pos), base + pos, base + end + 1);
        pos = end + 1;
    }
    // `pos` is at the start of the carried line, or at the piece's end if nothing is carried, so
    // `consumed` again counts the bytes before `carry`.
    s.consumed = base + pos;
}

// Ends the text and gives up the index: it completes the last section, orders the entries, adds
// the voting items, counts votes and tidies the long fields. The collected data is moved out, so a
// builder is good for one finish, after the last push.
ExtrasBuild HeadersIndexBuilder::finish(std::string_view votingText, fs::path headersFile)
{
    State& s = *state_;
    uint64_t size = s.consumed;
    // A last line without a newline is still a line; the text then ends right behind it.
    if (!s.carry.empty()) {
        size += s.carry.size();
        s.line(s.carry, s.consumed, size);
        s.carry.clear();
    }
    s.closeSection(size);
    ExtrasBuild build = std::move(s.build);
    std::vector<ExtrasEntry>& entries = build.index.entries;
    const bool inOrder = s.inOrder;
    // The path is set only if the headers text gave at least one section to read back.
    if (!entries.empty()) {
        build.index.headersFile = std::move(headersFile);
    }
    const auto byOffset = [](const ExtrasEntry& a, const ExtrasEntry& b) { return a.offset < b.offset; };
    if (!inOrder) {
        // A repeated section counts as the last one of its offset.
        std::stable_sort(entries.begin(), entries.end(), byOffset);
        std::vector<ExtrasEntry> unique;
        unique.reserve(entries.size());
        for (const ExtrasEntry& e : entries) {
            if (!unique.empty() && unique.back().offset == e.offset) {
                // The stable sort left equal offsets in file order, so overwriting with each later
                // one leaves the last.
                unique.back() = e;
            } else {
                unique.push_back(e);
            }
        }
        entries = std::move(unique);
    }

    // The voting items: each gets its entry (new ones added in order afterwards).
    const std::vector<VotingItem> items = ParseVotingDat(votingText);
    if (!items.empty()) {
        std::vector<ExtrasEntry> added;
        std::vector<std::pair<int64_t, int32_t>> votingOf; // offset, item
        for (const VotingItem& item : items) {
            const auto voting = static_cast<int32_t>(build.index.votingExtras.size());
            // This loop alone fills votingExtras, one for each item, so a number means the same
            // item here and in `items`. The vote count below relies on that when it reads a
            // ballot.
            build.index.votingExtras.push_back(VotingExtras(item));
            votingOf.emplace_back(item.offset, voting);
        }
        added.reserve(votingOf.size()); // the pointers into it stay valid
        for (const auto& [offset, voting] : votingOf) {
            // The search needs `entries` sorted, which is why new entries wait in `added` and do
            // not go in here.
            const auto it = std::lower_bound(entries.begin(), entries.end(), offset,
                                             [](const ExtrasEntry& e, int64_t at) { return e.offset < at; });
            ExtrasEntry* entry = it != entries.end() && it->offset == offset ? &*it : nullptr;
            if (entry == nullptr) {
                // A voting item may have no headers section at all; this entry then carries
                // nothing but the offset and the item. Two items at one new offset each add an
                // entry, and the merge below joins them.
                added.push_back(ExtrasEntry { .offset = offset });
                entry = &added.back();
            }
            entry->voting = voting;
        }
        for (ExtrasEntry& e : added) {
            entries.push_back(e);
        }
        std::stable_sort(entries.begin(), entries.end(), byOffset);
        std::vector<ExtrasEntry> unique;
        unique.reserve(entries.size());
        for (const ExtrasEntry& e : entries) {
            if (!unique.empty() && unique.back().offset == e.offset) {
                // Entries of one offset become one: the first keeps its header data and takes the
                // voting number of the later one, if that has any.
                unique.back().voting = e.voting >= 0 ? e.voting : unique.back().voting;
            } else {
                unique.push_back(e);
            }
        }
        entries = std::move(unique);

        // Polls by their ids, messages by their Message-IDs: the targets of votes.
        std::unordered_map<uint64_t, size_t> byId;
        byId.reserve(entries.size());
        for (size_t k = 0; k < entries.size(); ++k) {
            ExtrasEntry& e = entries[k];
            if (e.voting >= 0 &&
                build.index.votingExtras[static_cast<size_t>(e.voting)].Kind == MessageKind::poll) {
                // Replaces an id from the headers section, because votes name a poll by the id of
                // its voting item.
                e.id = IdHash(build.index.votingExtras[static_cast<size_t>(e.voting)].MessageId);
            }
            if (e.id != 0) {
                // try_emplace keeps what is there, so of several entries with one id the one at
                // the lowest offset receives the votes.
                byId.try_emplace(e.id, k);
            }
        }
        for (ExtrasEntry& e : entries) {
            if (e.voting < 0) {
                continue;
            }
            const MessageExtras& vote = build.index.votingExtras[static_cast<size_t>(e.voting)];
            // Polls are targets and not votes, and a vote that names no target cannot be counted.
            // Both stay visible as records of their own.
            if (vote.Kind == MessageKind::poll || vote.InReplyTo.empty()) {
                continue;
            }
            const auto target = byId.find(IdHash(vote.InReplyTo));
            // An item that names itself is treated like one whose target is absent, so it cannot
            // count for itself and vanish.
            if (target == byId.end() || &entries[target->second] == &e) {
                continue; // a vote for a message this database does not hold stays a message
            }
            ExtrasEntry& to = entries[target->second];
            const VotingItem& item = items[static_cast<size_t>(e.voting)];
            if (to.voting >= 0 &&
                build.index.votingExtras[static_cast<size_t>(to.voting)].Kind == MessageKind::poll) {
                MessageExtras& poll = build.index.votingExtras[static_cast<size_t>(to.voting)];
                for (size_t bit = 0; bit < poll.PollCounts.size() && bit < 64; ++bit) {
                    // Each set bit is one chosen answer, the lowest bit being the first: a ballot
                    // of 5, binary 101, adds one to the first and third counts. Bits beyond the
                    // poll's answers are ignored.
                    if ((item.ballot >> bit) & 1U) {
                        ++poll.PollCounts[bit];
                    }
                }
            } else {
                // The target is no poll, so only up and down votes count here, on its entry;
                // IndexedExtras copies the totals into the extras.
                to.upVotes += item.upVote ? 1 : 0;
                to.downVotes += item.downVote ? 1 : 0;
            }
            // Marked once the target is found, whatever the kind of vote, since its effect is now
            // held by the target.
            e.hidden = true;
        }
    }
    // More than an eighth of spare room is given back: 800 entries in room for 1000 are moved, as
    // 1000 exceeds 900, while room for 850 is left alone.
    if (entries.capacity() > entries.size() + entries.size() / 8) {
        entries.shrink_to_fit(); // a guess far off; the copy costs less than what it frees
    }
    // A repeated section counts as the last of its offset, here as in the entries.
    std::vector<LongFields>& longFields = build.longFields;
    std::stable_sort(longFields.begin(), longFields.end(),
                     [](const LongFields& a, const LongFields& b) { return a.offset < b.offset; });
    // Repeats are squeezed out in place, `kept` being the number of finished slots. Offsets 10,
    // 10, 20 give slot 0 the second 10 and slot 1 the 20, and `kept` ends at 2.
    size_t kept = 0;
    for (size_t k = 0; k < longFields.size(); ++k) {
        if (kept > 0 && longFields[kept - 1].offset == longFields[k].offset) {
            longFields[kept - 1] = std::move(longFields[k]);
        } else {
            // Avoids moving an element onto itself, which could leave its strings empty.
            if (kept != k) {
                longFields[kept] = std::move(longFields[k]);
            }
            ++kept;
        }
    }
    longFields.resize(kept);
    return build;
}

// Indexes a headers text already in memory by pushing it as a single piece, so the result is the
// same as for a file read in parts. An empty headers text leaves the voting items alone to make
// the index.
ExtrasBuild BuildExtrasIndex(std::string_view headersText, std::string_view votingText, fs::path headersFile)
{
    HeadersIndexBuilder builder(headersText.size());
    builder.push(headersText);
    return builder.finish(votingText, std::move(headersFile));
}

// Names the headers side file that belongs to a database, without promising that it exists;
// callers test for that. Folder and outbox files take the database's own path with another
// extension, while the inbox's lies in its work directory.
std::optional<fs::path> HeadersSideFile(const Program& program, const DatabaseRef& database,
                                        const fs::path& databaseFile)
{
    switch (database.kind()) {
    case DatabaseType::inbox: {
        const fs::path work = database.directory(program);
        // If the search finds nothing, the plain name in the work directory is given, so the inbox
        // still gets a path.
        return FindPacketFile(work, kHeadersFileName).value_or(work / kHeadersFileName);
    }
    case DatabaseType::folder: {
        fs::path side = databaseFile;
        side.replace_extension(kFolderExtrasExtension);
        return side;
    }
    case DatabaseType::outbox: {
        // WORK/<BBSID>.HDR, which the outbox writer keeps: a reply shows as it was written.
        fs::path side = databaseFile;
        side.replace_extension(kSideFileExtension);
        return side;
    }
    }
    // Other kinds of database have no headers side file.
    return std::nullopt;
}

void ReadBoardExtensions(Program& program)
{
    const fs::path work = program.paths.WorkDir;
    // Built afresh and stored whole at the end, so nothing from a packet read earlier stays in
    // program.board.
    BoardExtensions board;
    std::error_code ec;
    const auto present = [&](std::string_view name) {
        const std::optional<fs::path> found = FindPacketFile(work, name);
        // A directory that bears the name of a side file does not count as present.
        return found && fs::is_regular_file(*found, ec) ? found : std::nullopt;
    };
    board.HeadersDat = present(kHeadersFileName).has_value();
    board.Voting = present(kVotingFileName).has_value();
    if (const std::optional<fs::path> file = present(kToReaderFileName)) {
        // The file's presence alone sets this, whatever it contains.
        board.Qwke = true;
        const TextFileBytes read = ReadTextFile(*file);
        const ToReader parsed = ParseToReader(read.bytes);
        board.Alias = parsed.alias;
        for (const QwkeArea& area : parsed.areas) {
            board.AreaFlags.emplace_back(area.conference, area.flags);
        }
    }
    program.board = std::move(board);
}

// Gives the extras index of a database that is being opened. For the inbox it can use a builder
// that was fed beforehand, as long as the headers file still has the name, size and time noted
// then; otherwise the files are read here. The result is returned, not stored in the program.
ExtrasBuild LoadExtrasIndex(Program& program, const DatabaseRef& database, const fs::path& databaseFile)
{
    // Both belong to the database shown before; its offsets mean nothing in the new one.
    program.extrasIndex.clear();
    program.threads.clear();
    // Taken out of the program whatever database is opened, so the prepared work is used at most
    // once.
    std::optional<PreparedSideFile> prepared = std::exchange(program.preparedHeaders, std::nullopt);
    const std::optional<fs::path> headers = HeadersSideFile(program, database, databaseFile);
    std::optional<fs::path> voting;
    if (database.kind() == DatabaseType::inbox) {
        const fs::path work = database.directory(program);
        voting = FindPacketFile(work, kVotingFileName);
        if (prepared && headers && headers->filename() == prepared->fileName) {
            std::error_code ec;
            const auto size = fs::file_size(*headers, ec);
            // `ec` is tested twice because each of the two file calls sets it anew; a failure of
            // either rules the prepared work out.
            const bool same = !ec && static_cast<int64_t>(size) == prepared->fileSize &&
                              fs::last_write_time(*headers, ec) == prepared->fileTime && !ec;
            // The cast gives null if the prepared work is of another type, and the files are then
            // read in the ordinary way.
            if (auto* index = dynamic_cast<PreparedHeadersIndex*>(prepared->work.get()); same && index) {
                // Only the headers were prepared; the voting file is read now and joined in by
                // finish.
                return index->builder.finish(ReadSideFile(voting), *headers);
            }
        }
    }
    prepared.reset(); // its memory before the file's reading
    return ReadExtrasIndex(headers, voting);
}

ExtrasBuild ReadExtrasIndex(const std::optional<fs::path>& headers, const std::optional<fs::path>& voting)
{
    const std::string votingText = ReadSideFile(voting);
    std::error_code ec;
    if (!headers || !fs::is_regular_file(*headers, ec)) {
        // Without headers the voting items can still make an index. A headers file over the size
        // limit is treated the same way below.
        return votingText.empty() ? ExtrasBuild {} : BuildExtrasIndex({}, votingText);
    }
    // The file is read in pieces into one buffer: a packet's HEADERS.DAT is tens of megabytes,
    // of which the index keeps a few numbers a section.
    const BlockFile file(*headers);
    const int64_t size = file.size();
    if (size > static_cast<int64_t>(kSideFileLimit)) {
        return votingText.empty() ? ExtrasBuild {} : BuildExtrasIndex({}, votingText);
    }
    HeadersIndexBuilder builder(static_cast<uint64_t>(size));
    // A file smaller than one piece gets a buffer of just its own size.
    std::string piece(std::min<size_t>(kSidePieceSize, static_cast<size_t>(size)), '\0');
    int64_t at = 0;
    while (at < size) {
        const size_t got =
            file.readAt(at, piece.data(), std::min<size_t>(piece.size(), static_cast<size_t>(size - at)));
        // The file became shorter than its size said; without this the loop would not end. What
        // was read so far is still indexed.
        if (got == 0) {
            break;
        }
        builder.push(std::string_view(piece.data(), got));
        at += static_cast<int64_t>(got);
    }
    if (at == 0 && votingText.empty()) {
        return {};
    }
    return builder.finish(votingText, *headers);
}

// Makes a list line such as "Sysop > All : Welcome" in UTF-8. The values are numbered 0 To, 1
// Sender, 2 Subject, as in the index builder, hence the order 1, 0, 2 below.
std::string LongEntryText(const CurrentHeader& header, const LongFields& fields)
{
    const auto part = [&](size_t k, HeaderField field) {
        const std::string& whole = fields.values[k];
        // A field without a long value comes from the header block and is converted from CP437; a
        // long value is converted only if its section was not marked UTF-8.
        return whole.empty() ? Cp437ToUtf8(TrimmedField(header.field(field)))
               : fields.utf8 ? whole
                             : Cp437ToUtf8(whole);
    };
    return part(1, HeaderField::from) + " > " + part(0, HeaderField::to) + " : " +
           part(2, HeaderField::subject);
}

// Adds list lines for records whose long names or subject stand in QWKE lines at the start of the
// body. Both `longFields` and `starts` must ascend by offset: the first is searched by halves, and
// the order of the second carries over into the merge at the end.
void AddQwkeLongEntries(ExtrasIndex& index, const std::vector<LongFields>& longFields,
                        const std::vector<QwkeStart>& starts)
{
    std::vector<std::pair<int64_t, std::string>> added;
    CurrentHeader header;
    for (const QwkeStart& start : starts) {
        const ExtrasEntry* entry = index.find(start.offset);
        const bool utf8 = entry != nullptr && entry->utf8;
        const QwkeLines qwke = TakeQwkeLines(start.bytes, utf8, start.whole);
        // No QWKE lines were found, so the record can add nothing.
        if (qwke.bodyStart == 0) {
            continue;
        }
        SplitListFields(start.headerBlock, header);
        LongFields fields;
        const auto section = std::lower_bound(longFields.begin(), longFields.end(), start.offset,
                                              [](const LongFields& f, int64_t at) { return f.offset < at; });
        // Starting from the section's long values lets the QWKE lines fill only the gaps, and the
        // finished line shows both.
        if (section != longFields.end() && section->offset == start.offset) {
            fields = *section;
        }
        fields.offset = start.offset;
        fields.utf8 = utf8;
        bool longer = false;
        const auto take = [&](size_t k, const std::string& value, HeaderField field) {
            const std::string_view shown = TrimmedField(header.field(field));
            // The value must begin with what the header block shows, so a line that does not fit
            // the field is ignored. With "A very long subject line" in the header, "A very long
            // subject line that goes on" is taken. One of equal length counts only if it is UTF-8
            // with characters beyond ASCII.
            if (fields.values[k].empty() && StartsWithNoCase(value, shown) &&
                (value.size() > shown.size() || (utf8 && !IsAscii(value)))) {
                fields.values[k] = value;
                longer = true;
            }
        };
        take(0, qwke.to, HeaderField::to);
        take(1, qwke.from, HeaderField::from);
        take(2, qwke.subject, HeaderField::subject);
        // If the QWKE lines tell nothing new, the entry made from the section alone stays.
        if (longer) {
            added.emplace_back(start.offset, LongEntryText(header, fields));
        }
    }
    if (added.empty()) {
        return;
    }
    // Both by offset ascending; a record's entry with its QWKE fields takes the place of the one
    // from its section alone.
    std::vector<std::pair<int64_t, std::string>>& entries = index.longEntries;
    std::vector<std::pair<int64_t, std::string>> merged;
    merged.reserve(entries.size() + added.size());
    size_t a = 0;
    for (auto& entry : entries) {
        // An ordinary merge of two sorted lists: entries at 10 and 30 with added ones at 20 and 30
        // give 10, 20, 30, the last from `added`.
        while (a < added.size() && added[a].first < entry.first) {
            merged.push_back(std::move(added[a++]));
        }
        if (a < added.size() && added[a].first == entry.first) {
            merged.push_back(std::move(added[a++]));
        } else {
            merged.push_back(std::move(entry));
        }
    }
    // What is left lies after the last old entry, or there were no old entries.
    std::move(added.begin() + static_cast<ptrdiff_t>(a), added.end(), std::back_inserter(merged));
    entries = std::move(merged);
}

// A QWK block count includes the header block, so a count of 1 means a record with no body;
// together with the status byte 'V' it marks a voting item's record.
bool IsVotingStub(std::string_view headerBlock, int32_t blocks)
{
    return blocks == 1 && !headerBlock.empty() && headerBlock[0] == 'V';
}

// Joins what the index knows of one record: its headers section, read through `readSection`, then
// its voting item, then its vote totals. An offset without an entry gives empty extras, and
// `readSection` is not called if the entry has no section.
MessageExtras IndexedExtras(const ExtrasIndex& index, int64_t offset,
                            const std::function<std::string(int64_t, uint32_t)>& readSection)
{
    MessageExtras extras;
    const ExtrasEntry* entry = index.find(offset);
    if (entry == nullptr) {
        return extras;
    }
    if (entry->headerAt >= 0) {
        extras = ParseHeaderSection(readSection(entry->headerAt, entry->headerLength));
    }
    if (entry->voting >= 0 && static_cast<size_t>(entry->voting) < index.votingExtras.size()) {
        const MessageExtras& voting = index.votingExtras[static_cast<size_t>(entry->voting)];
        // The voting item replaces the section's fields as a whole, so the encoding mark and the
        // other headers are saved first and put back.
        const bool utf8 = extras.Utf8;
        std::vector<std::pair<std::string, std::string>> others = std::move(extras.OtherHeaders);
        extras = voting;
        extras.Utf8 = utf8;
        extras.OtherHeaders.insert(extras.OtherHeaders.begin(), others.begin(), others.end());
    }
    // Set last, since copying the voting extras would overwrite them; the totals were counted in
    // finish.
    extras.UpVotes = entry->upVotes;
    extras.DownVotes = entry->downVotes;
    return extras;
}

// Makes a new reader for each call, so the side file is opened again for every record that has a
// section. For many records, pass one reader to IndexedExtras.
MessageExtras RecordExtras(const ExtrasIndex& index, int64_t offset)
{
    return IndexedExtras(index, offset, SideFileReader(index));
}

// Fills long fields from the QWKE lines at the start of `body` and gives the offset where the
// message proper begins, 0 if there are no such lines. extras.Utf8 must be set already, since it
// decides how the lines are read.
size_t TakeQwkeInto(MessageExtras& extras, std::string_view body)
{
    const QwkeLines qwke = TakeQwkeLines(body, extras.Utf8);
    if (qwke.bodyStart > 0) {
        const auto take = [](std::string& field, const std::string& value) {
            // Values from the headers section or the voting item take precedence over QWKE lines.
            if (field.empty()) {
                field = value;
            }
        };
        take(extras.ToFull, qwke.to);
        take(extras.FromFull, qwke.from);
        take(extras.SubjectFull, qwke.subject);
    }
    return qwke.bodyStart;
}

// Gives the text to show for a record: the body without its QWKE lines or, for polls and votes, a
// text made from the extras. It may change `extras`, both the long fields and the kind.
std::string ShownBody(MessageExtras& extras, std::string_view headerBlock, std::string body)
{
    // Done before the kind is looked at, so that a poll's text can use a subject found in the QWKE
    // lines.
    const size_t start = TakeQwkeInto(extras, body);
    if (extras.Kind == MessageKind::message && IsVotingStub(headerBlock, ParseBlockCount(headerBlock))) {
        extras.Kind = MessageKind::vote; // a stub without its item: what it was for is not known
    }
    if (extras.Kind != MessageKind::message) {
        return VotingText(extras);
    }
    body.erase(0, start);
    return body;
}

// Sets program.extras for a record while leaving the body to the caller, who must skip the
// returned number of bytes. BodyToShow does both.
size_t FillShownExtras(Program& program, int64_t offset, std::string_view body)
{
    program.extras = IndexedExtras(program.extrasIndex, offset, SideFileReader(program.extrasIndex));
    return TakeQwkeInto(program.extras, body);
}

// Writes a poll or vote as message text, with line ends that suit the encoding of the extras. An
// ordinary message gives an empty string.
std::string VotingText(const MessageExtras& extras)
{
    std::string text;
    const bool utf8 = extras.Utf8;
    // Gives the first entry with exactly this key, or an empty view. The view points into
    // `extras`, not at the key, so a temporary key is fine.
    const auto other = [&](std::string_view key) -> std::string_view {
        for (const auto& [k, v] : extras.OtherHeaders) {
            if (k == key) {
                return v;
            }
        }
        return {};
    };
    if (extras.Kind == MessageKind::poll) {
        AppendLine(text, "Poll: " + extras.SubjectFull, utf8);
        for (size_t i = 0;; ++i) {
            const std::string_view comment = other("Comment" + std::to_string(i));
            if (comment.empty()) {
                break;
            }
            AppendLine(text, comment, utf8);
        }
        AppendLine(text, "", utf8);
        int32_t total = 0;
        for (size_t i = 0; i < extras.PollAnswers.size(); ++i) {
            // An answer without a counter shows as 0 votes.
            const int32_t count = i < extras.PollCounts.size() ? extras.PollCounts[i] : 0;
            total += count;
            // Answers are numbered from 1 here though counted from 0: counts of 1 and 3 give "1.
            // Yes  (1 vote)" and "2. No  (3 votes)", and the total line then says 4.
            AppendLine(text,
                       std::to_string(i + 1) + ". " + extras.PollAnswers[i] + "  (" + std::to_string(count) +
                           (count == 1 ? " vote)" : " votes)"),
                       utf8);
        }
        AppendLine(text, "", utf8);
        AppendLine(text, "Votes in this packet: " + std::to_string(total), utf8);
        return text;
    }
    if (extras.Kind == MessageKind::vote) {
        const std::string_view kind = other("VoteKind");
        if (kind.empty()) {
            // A stub without its item: not even whether it is a vote or a poll is known.
            AppendLine(text, "A vote or a poll of the board.", utf8);
            AppendLine(text, "This packet does not tell what it is about.", utf8);
            return text;
        }
        // Votes whose target was found are hidden and counted there, so this wording is for those
        // without one. A plain ballot gets no further line about its direction.
        AppendLine(text,
                   std::string(kind == "close" ? "The closing of a poll" : "A vote") +
                       " for a message this database does not hold:",
                   utf8);
        AppendLine(text, extras.InReplyTo.empty() ? std::string("(no message named)") : extras.InReplyTo,
                   utf8);
        if (kind == "up" || kind == "down") {
            AppendLine(text, kind == "up" ? "An up vote." : "A down vote.", utf8);
        }
        return text;
    }
    return text;
}

// Turns a long value into CP437 bytes. Text not marked UTF-8 passes unchanged; in UTF-8 text each
// character becomes one byte, so the result can be shorter than the input.
std::string WholeFieldBytes(const MessageExtras& extras, std::string_view whole)
{
    if (!extras.Utf8) {
        return std::string(whole);
    }
    std::string bytes;
    for (size_t pos = 0; pos < whole.size();) {
        const Utf8Character c = NextUtf8Character(whole, pos);
        const std::optional<unsigned char> byte = c.codePoint ? UnicodeToCp437(*c.codePoint) : std::nullopt;
        // Characters that cannot be decoded or have no CP437 byte become '?', and so do control
        // codes below 0x20, which could otherwise upset a one-line field.
        bytes += byte && *byte >= 0x20 ? static_cast<char>(*byte) : '?';
    }
    return bytes;
}

// Chooses between a header field and its long form. The field comes back with its trailing blanks
// if the long form is empty, does not begin with the field's text or, outside UTF-8, is no longer
// than it.
std::string WholeOr(const MessageExtras& extras, std::string_view whole, std::string_view field)
{
    const std::string_view shown = TrimmedField(field);
    if (whole.empty() || !StartsWithNoCase(whole, shown) || (!extras.Utf8 && whole.size() <= shown.size())) {
        return std::string(field);
    }
    return WholeFieldBytes(extras, whole);
}

// Sets program.extras as FillShownExtras does, then lets ShownBody make the text, so
// program.extras may also have its kind changed to a vote.
std::string BodyToShow(Program& program, int64_t offset, std::string_view headerBlock, std::string body)
{
    program.extras = IndexedExtras(program.extrasIndex, offset, SideFileReader(program.extrasIndex));
    return ShownBody(program.extras, headerBlock, std::move(body));
}

// Adjusts the section headings of a side file after `length` bytes at offset `removed` have left
// the database. With 256 bytes gone at 1000, the section of 1500 becomes 1244, that of 500 stays
// and that of 1000 is dropped with all its lines.
std::string RekeySections(std::string_view text, int64_t removed, int64_t length)
{
    std::string out;
    out.reserve(text.size());
    bool dropping = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The line keeps its newline, so lines copied over are unchanged to the byte; the last one
        // may have none.
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            const std::string_view name =
                close == std::string_view::npos ? std::string_view() : line.substr(1, close - 1);
            if (const std::optional<int64_t> offset = ParseHexOffset(name)) {
                // Decided anew at each offset heading. Any other heading leaves it as it is, so
                // such a part shares the fate of the section before it.
                dropping = *offset == removed;
                if (!dropping && *offset > removed) {
                    out += "[" + HexOffsetName(*offset - length) + "]";
                    // Whatever follows the bracket, the line end included, is kept.
                    out.append(line.substr(close + 1));
                    continue;
                }
            }
        }
        if (!dropping) {
            out.append(line);
        }
    }
    return out;
}

// Applies RekeySections to the side files of the current database after a record was taken out.
// The kind comes from the program's settings, so `databaseFile` must be the file of the database
// that is current there.
void RekeySideFiles(const Program& program, const fs::path& databaseFile, int64_t removed, int64_t length)
{
    const DatabaseRef database = CurrentDatabase(program.settings);
    std::vector<fs::path> files;
    if (const std::optional<fs::path> headers = HeadersSideFile(program, database, databaseFile)) {
        files.push_back(*headers);
    }
    // The inbox's voting file is keyed by record offsets too and must shift together with the
    // headers.
    if (database.kind() == DatabaseType::inbox) {
        if (const std::optional<fs::path> voting =
                FindPacketFile(database.directory(program), kVotingFileName)) {
            files.push_back(*voting);
        }
    }
    std::error_code ec;
    for (const fs::path& file : files) {
        if (!fs::is_regular_file(file, ec)) {
            continue;
        }
        const TextFileBytes read = ReadTextFile(file, kSideFileLimit);
        // A file that could not be read in full is left as it is; writing back a part would lose
        // sections.
        if (read.refusal.empty()) {
            WriteFileAtomically(file, RekeySections(read.bytes, removed, length));
        }
    }
}

// Makes the section that goes with a record saved to a folder. `offset` is the record's place in
// the folder file, not where it came from. Polls, votes and messages without extras give an empty
// text, which AppendFolderSections takes as nothing to do.
std::string FolderSectionText(const MessageExtras& extras, int64_t offset)
{
    if (!HasExtras(extras) || extras.Kind != MessageKind::message) {
        return {};
    }
    return HeaderSectionText(offset, extras);
}

void AppendFolderSections(const fs::path& folderFile, std::string_view sections)
{
    if (sections.empty()) {
        return;
    }
    fs::path side = folderFile;
    side.replace_extension(kFolderExtrasExtension);
    std::string text = ReadSideFile(side);
    // A section heading must begin a line, so a last line without its newline is ended first.
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    text += sections;
    WriteFileAtomically(side, text);
}

// Saves the section of one record. Each call reads and rewrites the whole side file, so for many
// records it is cheaper to join their FolderSectionText results and call AppendFolderSections
// once.
void AppendFolderExtras(const MessageExtras& extras, const fs::path& folderFile, int64_t offset)
{
    AppendFolderSections(folderFile, FolderSectionText(extras, offset));
}

} // namespace iw
