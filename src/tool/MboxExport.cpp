/*
 * Turns message records and the extra fields kept beside them into JSON members, plain text and
 * mbox messages. ReadExtrasRecords has to come first: it loads the side files, indexes them, then
 * walks the message file and links its records into threads. RecordExtras takes that result with a
 * record's offset and body and gives the record's extras, which the three output functions then
 * read. All text leaves as UTF-8 through FieldUtf8 or straight from code page 437. For mbox
 * headers, values lose their line breaks before HeaderText encodes them, because its own folds are
 * line breaks that must stay.
 */
#include "tool/MboxExport.h"

#include "platform/Cp437.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/DatabaseRef.h"
#include "program/StringList.h"
#include "reader/BodyLines.h"
#include "reader/MessageView.h"
#include "reader/Threads.h"
#include "store/HeadersDat.h"
#include "store/QwkRecord.h"
#include "store/RecordWalk.h"
#include "tool/RecordDump.h"

#include <array>
#include <cstdio>

namespace iw {
namespace fs = std::filesystem;

namespace {

// Gives "" alike for no path, a path that is no regular file, a refused read and an empty file, so
// callers can't tell these apart. The error_code form keeps the file check from throwing.
std::string ReadIfThere(const std::optional<fs::path>& path)
{
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) {
        return {};
    }
    TextFileBytes read = ReadTextFile(*path, kSideFileLimit);
    return read.refusal.empty() ? std::move(read.bytes) : std::string();
}

// Takes spaces off both ends, but no tabs or line ends. The result is a view into `text`, so a
// caller that passes a temporary string must use or copy it within the same statement.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// Every record with the keys of its thread, in file order.
class ThreadKeyWalk final : public RecordVisitor {
public:
    // The index is held by reference: it must be built before the walk and outlive it.
    explicit ThreadKeyWalk(const ExtrasIndex& index) : index_(index) {}
    void record(int64_t offset, std::string_view block, int32_t /*blocks*/) override
    {
        // offsets and keys grow together, one entry each per record, so an index into one fits the
        // other. ReadExtrasRecords relies on this to turn thread links into offsets.
        offsets.push_back(offset);
        ThreadKey key;
        key.conference = ParseConference(block);
        key.number = Trim(ReadHeaderField(block, HeaderField::number));
        key.reference = Trim(ReadHeaderField(block, HeaderField::reference));
        const std::string subject = ReadHeaderField(block, HeaderField::subject);
        key.subject = ThreadSubject(subject);
        key.answer = IsAnswerSubject(subject);
        // Side file entries are found by the record's offset in the message file. A record without
        // one keeps its id and replyTo as ThreadKey sets them up, leaving the header fields to
        // link it.
        if (const ExtrasEntry* entry = index_.find(offset)) {
            key.id = entry->id;
            key.replyTo = entry->replyTo;
        }
        keys.push_back(std::move(key));
    }
    // Damaged stretches add nothing, so they take no index in the lists.
    void damaged(int64_t /*offset*/, int64_t /*length*/) override {}

    std::vector<int64_t> offsets;
    std::vector<ThreadKey> keys;

private:
    const ExtrasIndex& index_;
};

// Packs three bytes into 24 bits and writes them as four 6-bit digits, with "=" for each byte
// missing at the end. "Ma" is 0x4D6100, giving 19, 22 and 4, so "TWE=". Empty input gives "".
std::string Base64(std::string_view bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) {
            n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        if (i + 2 < bytes.size()) {
            n |= static_cast<unsigned char>(bytes[i + 2]);
        }
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// True for bytes 0x20 to 0x7E alone, and for empty text. A tab or control character counts as not
// plain, so HeaderText encodes it rather than writing it raw.
bool PlainHeaderText(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            return false;
        }
    }
    return true;
}

/// A header value: as it stands when it is printable ASCII, else one RFC 2047 encoded word per
/// piece of at most 45 bytes (cut between characters).
std::string HeaderText(std::string_view utf8)
{
    if (PlainHeaderText(utf8)) {
        return std::string(utf8);
    }
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        // 45 bytes make 60 Base64 digits; with the 12 characters around them a word is 72 long,
        // within the 75 that RFC 2047 allows.
        size_t end = std::min(utf8.size(), pos + 45);
        // Steps back while the cut would fall on a continuation byte (10xxxxxx), as each encoded
        // word must hold whole characters. With a two-byte character at bytes 44 and 45, the end
        // moves from 45 to 44 and the character opens the next word.
        while (end < utf8.size() && end > pos && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
            --end;
        }
        if (!out.empty()) {
            // Folds the header line. Mail readers drop white space between neighbouring encoded
            // words, so the pieces join without a gap.
            out += "\n ";
        }
        out += "=?UTF-8?B?" + Base64(utf8.substr(pos, end - pos)) + "?=";
        pos = end;
    }
    return out;
}

/// A name as an address's local part: letters, digits, "." "-" "_", every other character as "_".
std::string LocalPart(std::string_view name)
{
    std::string local;
    for (const char c : name) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue; // one "_" for a character of several bytes
        }
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        local += plain ? c : '_';
    }
    // A local part may not begin with a dot. ".Ö b" first becomes ".__b", then "__b"; a name that
    // is empty or all dots ends as "unknown".
    while (!local.empty() && local.front() == '.') {
        local.erase(0, 1);
    }
    return local.empty() ? std::string("unknown") : local;
}

// A plain name goes into a quoted string, where quotes and backslashes need a backslash before
// them. Encoded words are not allowed inside quotes, so any other name is written bare through
// HeaderText and the escaped copy is not used. The .invalid domain is reserved, so the made-up
// address belongs to no real host.
std::string Mailbox(std::string_view nameUtf8)
{
    std::string quoted;
    for (const char c : nameUtf8) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    const std::string shown = PlainHeaderText(nameUtf8) ? "\"" + quoted + "\"" : HeaderText(nameUtf8);
    return shown + " <" + LocalPart(nameUtf8) + "@qwk.invalid>";
}

// A date and clock time with the zone as minutes from UTC. The defaults stand for whatever part of
// a header can't be read.
struct Moment {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, zone = 0;
};

// A WhenWritten that parses wins outright and is the only source of seconds and a zone. Otherwise
// date and time are checked separately, so a bad time still leaves a good date at 00:00, and a bad
// date leaves 1970-01-01 with the time that was read.
Moment MomentOf(std::string_view headerBlock, const MessageExtras& extras)
{
    Moment m;
    if (const std::optional<WrittenTime> t = ParseWhenWritten(extras.WhenWritten)) {
        m = Moment { t->year, t->month, t->day, t->hour, t->minute, t->second, t->zoneMinutes };
        return m;
    }
    // The header's MM-DD-YY and HH:MM, the years 00-79 taken as 2000-2079.
    const std::string date = ReadHeaderField(headerBlock, HeaderField::date);
    const std::string time = ReadHeaderField(headerBlock, HeaderField::time);
    int mm = 0, dd = 0, yy = 0, hh = 0, mi = 0;
    if (std::sscanf(date.c_str(), "%2d-%2d-%2d", &mm, &dd, &yy) == 3 && mm >= 1 && mm <= 12 && dd >= 1 &&
        dd <= 31) {
        // 79 gives 2079 and 80 gives 1980.
        m.year = yy < 80 ? 2000 + yy : 1900 + yy;
        m.month = mm;
        m.day = dd;
    }
    if (std::sscanf(time.c_str(), "%2d:%2d", &hh, &mi) == 2 && hh >= 0 && hh < 24 && mi >= 0 && mi < 60) {
        m.hour = hh;
        m.minute = mi;
    }
    return m;
}

// `month` must be 1 to 12, as it indexes the table unchecked.
int WeekDay(int year, int month, int day)
{
    // Sakamoto's method: 0 is Sunday.
    static constexpr int kOffsets[] = { 0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4 };
    // January and February count with the year before, so a leap day is added only from March on.
    // For 2024-02-29 the year becomes 2023, and 2023 + 505 - 20 + 5 + 3 + 29 = 2545, which leaves
    // 4, Thursday.
    if (month < 3) {
        year -= 1;
    }
    const int weekDay = (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
    return weekDay < 0 ? weekDay + 7 : weekDay; // the year 0 of a damaged date
}

// Starts with Sunday to match WeekDay's 0. Both tables are fixed English names, as mail dates need
// them whatever the locale.
constexpr std::array<const char*, 7> kDays { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
constexpr std::array<const char*, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// The sign is written apart from the digits, since dividing would lose it below an hour: -30 gives
// "-0030" and -300 gives "-0500".
std::string Rfc5322Date(const Moment& m)
{
    char text[64];
    const int zone = m.zone < 0 ? -m.zone : m.zone;
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02d%02d",
                  kDays[static_cast<size_t>(WeekDay(m.year, m.month, m.day))], m.day,
                  kMonths[static_cast<size_t>(m.month - 1)], m.year, m.hour, m.minute, m.second,
                  m.zone < 0 ? '-' : '+', zone / 60, zone % 60);
    return text;
}

// The date form of an mbox "From " line, with the day padded by a space. It has no place for a
// zone, so the clock time stands as it is.
std::string AsctimeDate(const Moment& m)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d",
                  kDays[static_cast<size_t>(WeekDay(m.year, m.month, m.day))],
                  kMonths[static_cast<size_t>(m.month - 1)], m.day, m.hour, m.minute, m.second, m.year);
    return text;
}

/// A header line's value without line breaks (a value from a packet must not start a header).
std::string OneLine(std::string text)
{
    // Replaces one for one, so a CR LF pair becomes two spaces.
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

ExtrasRecords ReadExtrasRecords(const fs::path& messagesFile)
{
    ExtrasRecords records;
    const fs::path dir = messagesFile.parent_path();
    std::optional<fs::path> headers;
    std::optional<fs::path> voting;
    const std::string extension = messagesFile.extension().string();
    // The file's name, compared without regard to case, decides which side files are looked for. A
    // file of neither kind gets none, but is still walked for offsets and threads.
    if (CompareNoCase(messagesFile.filename().string(), kInboxFile) == 0) {
        headers = FindPacketFile(dir, kHeadersFileName);
        voting = FindPacketFile(dir, kVotingFileName);
    } else if (CompareNoCase(extension, ".db") == 0) {
        fs::path side = messagesFile;
        side.replace_extension(kFolderExtrasExtension);
        headers = side;
    }
    // Kept in the result because the index gives places in this text, which RecordExtras cuts out
    // later. It must stay unchanged as long as the index is used.
    records.headersText = ReadIfThere(headers);
    const std::string votingText = ReadIfThere(voting);
    // An empty or refused side file counts as not there.
    records.any = !records.headersText.empty() || !votingText.empty();
    records.build = BuildExtrasIndex(records.headersText, votingText);

    ThreadKeyWalk walk(records.build.index);
    WalkRecordFile(messagesFile, walk);
    const MessageThreads threads = LinkThreads(walk.keys);
    records.offsets = std::move(walk.offsets);
    records.parents.assign(records.offsets.size(), -1);
    for (size_t i = 0; i < records.offsets.size(); ++i) {
        // LinkThreads answers with indexes into the keys; callers know records by offset, so each
        // is translated here. Offset 0 is a valid parent, which is why "none" is -1.
        const int32_t p = threads.parent[i];
        records.parents[i] = p >= 0 ? records.offsets[static_cast<size_t>(p)] : -1;
    }
    return records;
}

MessageExtras RecordExtras(const ExtrasRecords& records, int64_t offset, std::string_view body)
{
    const std::string_view text = records.headersText;
    MessageExtras extras = IndexedExtras(records.build.index, offset, [text](int64_t at, uint32_t length) {
        // substr throws when the start lies past the end, so such a place gives "" instead. A
        // length running over the end is simply cut short.
        return at >= 0 && static_cast<size_t>(at) <= text.size()
                   ? std::string(text.substr(static_cast<size_t>(at), length))
                   : std::string();
    });
    TakeQwkeInto(extras, body);
    return extras;
}

std::string FieldUtf8(const MessageExtras& extras, std::string_view bytes)
{
    if (!extras.Utf8) {
        return Ibm437ToUtf8(bytes);
    }
    std::string out;
    // The loop has no step of its own: NextUtf8Character moves `pos` on.
    for (size_t pos = 0; pos < bytes.size();) {
        const Utf8Character c = NextUtf8Character(bytes, pos);
        out += c.codePoint ? std::string(c.bytes) : std::string("\xEF\xBF\xBD");
    }
    return out;
}

// Each member brings its own leading comma, so the caller must already have written one before it.
// Empty texts and a false utf8 are left out, while kind and parent are always there: bare extras
// with parent -1 give `, "kind": "message", "parent": null`.
std::string ExtrasJsonMembers(const MessageExtras& extras, int64_t parent)
{
    std::string out;
    const auto add = [&out](std::string_view key, const std::string& json) {
        out += ", ";
        out += JsonString(key);
        out += ": ";
        out += json;
    };
    const std::pair<std::string_view, const std::string*> texts[] = {
        { "to_full", &extras.ToFull },           { "from_full", &extras.FromFull },
        { "subject_full", &extras.SubjectFull }, { "message_id", &extras.MessageId },
        { "in_reply_to", &extras.InReplyTo },    { "when_written", &extras.WhenWritten },
    };
    for (const auto& [key, value] : texts) {
        if (!value->empty()) {
            add(key, JsonString(FieldUtf8(extras, *value)));
        }
    }
    if (extras.Utf8) {
        add("utf8", "true");
    }
    add("kind", extras.Kind == MessageKind::poll   ? "\"poll\""
                : extras.Kind == MessageKind::vote ? "\"vote\""
                                                   : "\"message\"");
    add("parent", parent >= 0 ? std::to_string(parent) : std::string("null"));
    return out;
}

// The two encodings take separate paths: a UTF-8 body is split at LF here, while any other goes
// through ComposeBodyLines, which limits the lines, and is split at CR LF before decoding.
std::string ShownTextUtf8(const MessageExtras& extras, std::string_view shown, bool& hadZeroBytes)
{
    std::string out;
    hadZeroBytes = false;
    if (extras.Utf8) {
        // LF ends a line of a UTF-8 body (a CR before it is part of the line end).
        std::string_view text = shown.substr(0, shown.find('\0'));
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            const bool last = end == std::string_view::npos;
            std::string_view line = text.substr(start, (last ? text.size() : end) - start);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            // Only an unended last line is dropped when blank. "a\n   " gives "a\n", but the empty
            // line in "a\n\n" is kept.
            if (last && Trim(line).empty()) {
                break; // the fill after the last line
            }
            out += FieldUtf8(extras, line);
            out += '\n';
            if (last) {
                break;
            }
            start = end + 1;
        }
        return out;
    }
    BodyLines lines = ComposeBodyLines(shown, kShownLines);
    hadZeroBytes = lines.hadZeroBytes;
    if (lines.cut) {
        lines.text += kMessageCutNote;
    }
    // Taken only after the note is added, since appending can move the string's bytes and leave an
    // earlier view dangling.
    const std::string_view text = lines.text;
    size_t start = 0;
    for (size_t br = text.find("\r\n"); br != std::string::npos; br = text.find("\r\n", start)) {
        out += Ibm437ToUtf8(text.substr(start, br - start));
        out += '\n';
        start = br + 2;
    }
    // Text after the last CR LF still counts as a line and gets its LF.
    if (start < text.size()) {
        out += Ibm437ToUtf8(text.substr(start));
        out += '\n';
    }
    return out;
}

std::string MboxMessage(std::string_view headerBlock, const MessageExtras& extras, std::string_view textUtf8)
{
    // The full field from the extras comes first; the packet header's own field, trimmed, is used
    // only when that is empty.
    const auto whole = [&](const std::string& full, HeaderField field) {
        return full.empty() ? Ibm437ToUtf8(Trim(ReadHeaderField(headerBlock, field)))
                            : FieldUtf8(extras, full);
    };
    const std::string from = OneLine(whole(extras.FromFull, HeaderField::from));
    const std::string to = OneLine(whole(extras.ToFull, HeaderField::to));
    const std::string subject = OneLine(whole(extras.SubjectFull, HeaderField::subject));
    const Moment moment = MomentOf(headerBlock, extras);

    // mbox readers find a message by this line. LocalPart leaves no spaces in the sender, so the
    // date is sure to start after the second space.
    std::string out = "From " + LocalPart(from) + "@qwk.invalid " + AsctimeDate(moment) + "\n";
    out += "From: " + Mailbox(from) + "\n";
    out += "To: " + Mailbox(to) + "\n";
    out += "Subject: " + HeaderText(subject) + "\n";
    out += "Date: " + Rfc5322Date(moment) + "\n";
    if (!extras.MessageId.empty()) {
        out += "Message-ID: " + OneLine(FieldUtf8(extras, extras.MessageId)) + "\n";
    }
    if (!extras.InReplyTo.empty()) {
        out += "In-Reply-To: " + OneLine(FieldUtf8(extras, extras.InReplyTo)) + "\n";
    }
    if (!extras.Organization.empty()) {
        out += "Organization: " + HeaderText(OneLine(FieldUtf8(extras, extras.Organization))) + "\n";
    }
    out += "X-QWK-Conference: " + std::to_string(ParseConference(headerBlock)) + "\n";
    out += "X-QWK-Number: " + std::string(Trim(ReadHeaderField(headerBlock, HeaderField::number))) + "\n";
    out += "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n";
    // The body: "From " at a line's start (after any ">") gets one more ">" (mboxrd).
    size_t start = 0;
    while (start < textUtf8.size()) {
        size_t end = textUtf8.find('\n', start);
        if (end == std::string_view::npos) {
            end = textUtf8.size();
        }
        const std::string_view line = textUtf8.substr(start, end - start);
        const size_t quotes = line.find_first_not_of('>');
        // ">From x" becomes ">>From x", so a reader gets the line back by taking off one ">".
        // Empty lines and lines of nothing but ">" stay as they are.
        if (quotes != std::string_view::npos && line.substr(quotes).starts_with("From ")) {
            out += '>';
        }
        out.append(line);
        out += '\n';
        start = end + 1;
    }
    // The blank line sets this message apart from the next one's "From " line, so messages can be
    // written one after another.
    out += '\n';
    return out;
}

} // namespace iw
