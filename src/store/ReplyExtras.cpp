/*
 * Keeps the extras of outgoing records in an INI text beside the reply file, and turns both into
 * the extension files of a reply packet. WithRecordExtras stores a section under the record's
 * hexadecimal offset together with a hash of its bytes. BuildRepExtensionFiles later walks the
 * reply file, hashes each record again and takes a section only where the hashes agree. The
 * functions keep no state between calls and work on text passed in, so reading and saving the
 * files is left to the caller. Both sides must hash exactly the same bytes: a record changed after
 * its extras were stored no longer finds them.
 */
#include "store/ReplyExtras.h"

#include "store/IniSections.h"
#include "store/QwkRecord.h"
#include "store/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace iw {

namespace {

// Keys of the side file that are not HEADERS.DAT keys.
constexpr std::string_view kRecordKey = "Record";
constexpr std::string_view kVoteKey = "Vote";
constexpr std::string_view kVotesKey = "Votes";
constexpr std::string_view kSenderKey = "Sender";

// Section names are compared as strings, so writer and reader must both use this unpadded
// lower-case form: offset 128 gives "80".
std::string HexOffset(int64_t offset)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(offset));
    return text;
}

// Changes ASCII letters only and ignores the locale, so the same BBS id gives the same Message-ID
// on every machine.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return out;
}

// BuildRepExtensionFiles compares these words as text; changing one here means changing it there,
// or the vote falls into its ballot branch.
std::string_view VoteName(VoteKind vote)
{
    switch (vote) {
    case VoteKind::up:
        return "up";
    case VoteKind::down:
        return "down";
    case VoteKind::ballot:
        return "ballot";
    case VoteKind::none:
        break;
    }
    return "";
}

/// The conference of a header block, from its ASCII number field as a board reads it.
std::string ConferenceText(std::string_view block)
{
    // The number may be padded on either side; a field of blanks alone counts as conference 0.
    const std::string number = TrimRight(ReadHeaderField(block, HeaderField::number));
    const size_t start = number.find_first_not_of(' ');
    return start == std::string::npos ? std::string("0") : number.substr(start);
}

// Takes the pointer a section lookup gives, null when the key is absent, so that an absent or
// empty value leaves no key in the output.
void AddIfSet(IniSection& section, std::string_view key, const std::string* value)
{
    if (value && !value->empty()) {
        section.add(std::string(key), *value);
    }
}

} // namespace

std::string SideFileName(std::string_view replyFileName)
{
    // Only the last extension is replaced, so "A.B.MSG" gives "A.B.HDR"; without a dot the whole
    // name is kept and the extension added.
    const size_t dot = replyFileName.rfind('.');
    return std::string(replyFileName.substr(0, dot)) + std::string(kSideFileExtension);
}

std::string RecordFingerprint(std::string_view recordBytes)
{
    uint64_t hash = 14695981039346656037ULL;
    for (const char ch : recordBytes) {
        // Without the cast, a byte of 0x80 or more could be sign-extended where char is signed and
        // change the upper bits of the hash, so fingerprints would differ between platforms.
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ULL;
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string MessageIdFor(std::string_view recordBytes, int32_t conference, std::string_view bbsId)
{
    return "<" + RecordFingerprint(recordBytes) + "." + std::to_string(conference) + "@" + Lower(bbsId) + ">";
}

std::string WhenWrittenText(int year, int month, int day, int hour, int minute, int second,
                            int utcOffsetMinutes)
{
    // Sign and size are handled apart, so that 30 minutes west gives "-0030". For -300, away is
    // 300 (0x12c): the offset reads "-0500" and the zone 0x2000 | 0x12c = 212c. For +330 they are
    // "+0530" and 114a.
    const int away = std::abs(utcOffsetMinutes);
    const unsigned zone = utcOffsetMinutes == 0  ? 0U
                          : utcOffsetMinutes > 0 ? 0x1000U | static_cast<unsigned>(away)
                                                 : 0x2000U | static_cast<unsigned>(away);
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%c%02d%02d %04x", year, month, day, hour,
                  minute, second, utcOffsetMinutes < 0 ? '-' : '+', away / 60, away % 60, zone);
    return text;
}

std::string WithRecordExtras(std::string_view sideFile, int64_t offset, std::string_view recordBytes,
                             std::string_view messageId, int32_t conference, const ReplyExtras& extras)
{
    const std::string name = HexOffset(offset);
    std::vector<IniSection> sections = ParseIniSections(sideFile);
    // Drops what an earlier record at this offset left, so one section per offset remains after
    // the new one is added; the other sections are kept.
    std::erase_if(sections, [&](const IniSection& s) { return s.name == name; });

    IniSection section { name, {} };
    section.add(std::string(kRecordKey), RecordFingerprint(recordBytes));
    section.add("Conference", std::to_string(conference));
    section.add("WhenWritten", extras.WhenWritten);
    section.add("Message-ID", std::string(messageId));
    if (!extras.InReplyTo.empty()) {
        section.add("In-Reply-To", extras.InReplyTo);
    }
    if (extras.Vote != VoteKind::none) {
        section.add(std::string(kVoteKey), std::string(VoteName(extras.Vote)));
        if (extras.Vote == VoteKind::ballot) {
            char mask[16];
            // The answers go out as a bit mask: answers 0 and 2 chosen give "0x5".
            std::snprintf(mask, sizeof mask, "0x%x", extras.Votes);
            section.add(std::string(kVotesKey), mask);
        }
        section.add(std::string(kSenderKey), extras.Sender);
    } else {
        section.add("To", extras.ToFull);
        section.add("Subject", extras.SubjectFull);
        if (extras.Utf8) {
            section.add("Utf8", "true");
        }
    }
    sections.push_back(std::move(section));
    // Sorted by value, since as text "100" (256) would come before "80" (128).
    std::sort(sections.begin(), sections.end(), [](const IniSection& a, const IniSection& b) {
        return std::strtoll(a.name.c_str(), nullptr, 16) < std::strtoll(b.name.c_str(), nullptr, 16);
    });
    return FormatIniSections(sections);
}

RepExtensionFiles BuildRepExtensionFiles(std::string_view replyFile, std::string_view sideFile,
                                         bool haveSideFile)
{
    RepExtensionFiles files;
    const std::vector<IniSection> side =
        haveSideFile ? ParseIniSections(sideFile) : std::vector<IniSection> {};
    std::vector<IniSection> headers;
    std::vector<IniSection> voting;
    const auto size = static_cast<int64_t>(replyFile.size());
    // The first block is no record and is skipped; a tail shorter than a block ends the loop.
    for (int64_t offset = kBlockSize; offset + static_cast<int64_t>(kBlockSize) <= size;) {
        const std::string_view block = replyFile.substr(static_cast<size_t>(offset), kBlockSize);
        const int32_t blocks = ParseBlockCount(block);
        // A count below 1 would keep the offset from moving forward, and one past the end would
        // reach outside the file. The product is taken in 64 bits so that a large count cannot
        // overflow.
        if (blocks < 1 || offset + int64_t { blocks } * static_cast<int64_t>(kBlockSize) > size) {
            break;
        }
        const std::string_view record =
            replyFile.substr(static_cast<size_t>(offset), static_cast<size_t>(blocks) * kBlockSize);
        const std::string name = HexOffset(offset);
        const std::string fingerprint = RecordFingerprint(record);
        ++files.records;

        // Its own section: at its offset, else moved there by a deletion before it.
        const auto own = [&](const IniSection& s) {
            // A section without a fingerprint belongs to no record.
            const std::string* key = s.find(kRecordKey);
            return key && *key == fingerprint;
        };
        // The offset is tried first so that byte-identical records, which share a fingerprint,
        // each get their own section. If a two-block record at "80" is deleted, the one from "180"
        // now lies at "80" and is found by fingerprint alone; its output is named by the new
        // offset.
        auto found = std::find_if(side.begin(), side.end(),
                                  [&](const IniSection& s) { return s.name == name && own(s); });
        if (found == side.end()) {
            found = std::find_if(side.begin(), side.end(), own);
        }

        IniSection header { name, {} };
        if (found == side.end()) {
            ++files.withoutExtras;
            header.add("Conference", ConferenceText(block));
            headers.push_back(std::move(header));
        } else {
            const IniSection& s = *found;
            const std::string* vote = s.find(kVoteKey);
            AddIfSet(header, "Conference", s.find("Conference"));
            AddIfSet(header, "WhenWritten", s.find("WhenWritten"));
            // A vote's header section carries only conference and time; its id, the message it
            // answers and its sender go into the voting item below.
            if (!vote) {
                AddIfSet(header, "To", s.find("To"));
                AddIfSet(header, "Subject", s.find("Subject"));
                AddIfSet(header, "Message-ID", s.find("Message-ID"));
                AddIfSet(header, "In-Reply-To", s.find("In-Reply-To"));
                AddIfSet(header, "Utf8", s.find("Utf8"));
            }
            headers.push_back(std::move(header));
            if (vote) {
                voting.push_back(IniSection { name, {} });
                const std::string* id = s.find("Message-ID");
                // The fingerprint stands in for a missing Message-ID, so the item still has a name
                // drawn from its record.
                IniSection item { "vote:" + (id ? *id : fingerprint), {} };
                AddIfSet(item, "In-Reply-To", s.find("In-Reply-To"));
                if (*vote == "up") {
                    item.add("UpVote", "true");
                } else if (*vote == "down") {
                    item.add("DownVote", "true");
                } else {
                    AddIfSet(item, "Votes", s.find(kVotesKey));
                }
                AddIfSet(item, "Sender", s.find(kSenderKey));
                AddIfSet(item, "Conference", s.find("Conference"));
                AddIfSet(item, "WhenWritten", s.find("WhenWritten"));
                voting.push_back(std::move(item));
            }
        }
        offset += int64_t { blocks } * static_cast<int64_t>(kBlockSize);
    }
    // A reply file without records leaves both texts empty, even when a side file exists.
    if (haveSideFile && files.records > 0) {
        files.headersDat = FormatIniSections(headers);
        files.votingDat = FormatIniSections(voting);
    }
    return files;
}

} // namespace iw
