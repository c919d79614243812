#include "store/Search.h"

#include "program/BbsId.h"
#include "program/DatabaseRef.h"
#include "program/Program.h"
#include "store/LoadDatabase.h"
#include "store/QwkRecord.h"
#include "store/RecordWalk.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace iw {

namespace {

/// The width of a database list entry that names its database.
constexpr size_t kDatabaseEntryWidth = 25;

/// Thrown by the walk's visitor to end a run early; caught by SearchScan::run.
struct ScanStopped {};

/// A search for one text that looks first for its rarest byte with memchr (quick over long
/// texts), then compares the whole text around each place found. Which byte is rarest is
/// guessed from how often letters occur in English; a byte that is not a letter or a blank
/// counts as rarer than any letter.
class RareByteSearch {
public:
    explicit RareByteSearch(std::string_view part) : part_(part)
    {
        constexpr std::string_view kCommonFirst = " etaoinshrdlcumwfgypbvkjxqz";
        size_t best = kCommonFirst.size() + 1;
        for (size_t i = 0; i < part.size(); ++i) {
            char c = part[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            const size_t rank = kCommonFirst.find(c);
            const size_t score = rank == std::string_view::npos ? kCommonFirst.size() : rank;
            if (best > kCommonFirst.size() || score > best) {
                best = score;
                at_ = i;
            }
        }
    }

    /// Whether `text` holds the part (not empty).
    bool foundIn(std::string_view text) const
    {
        const size_t m = part_.size();
        if (m == 0 || text.size() < m) {
            return false;
        }
        const char rare = part_[at_];
        const char* begin = text.data();
        // The rare byte of a match lies from at_ to at_ + (size - m).
        const char* from = begin + at_;
        const char* const last = begin + at_ + (text.size() - m);
        while (from <= last) {
            const void* hit = std::memchr(from, rare, static_cast<size_t>(last - from) + 1);
            if (hit == nullptr) {
                return false;
            }
            const char* place = static_cast<const char*>(hit);
            if (std::memcmp(place - at_, part_.data(), m) == 0) {
                return true;
            }
            from = place + 1;
        }
        return false;
    }

private:
    std::string part_;
    size_t at_ = 0;
};

/// Looks for one text in a body that comes in pieces: a match may straddle two pieces, so the
/// last (length - 1) bytes of the body seen so far are kept beside the next piece.
class BodyFinder {
public:
    explicit BodyFinder(std::string_view text) : text_(text), search_(text) {}

    void start()
    {
        found_ = false;
        tail_.clear();
    }

    void add(std::string_view piece)
    {
        if (found_ || text_.empty()) {
            return;
        }
        if (!tail_.empty()) {
            // Where the kept tail meets the new piece.
            std::string seam = tail_;
            seam.append(piece.substr(0, std::min(piece.size(), text_.size() - 1)));
            if (search_.foundIn(seam)) {
                found_ = true;
                return;
            }
        }
        if (search_.foundIn(piece)) {
            found_ = true;
            return;
        }
        const size_t keep = std::min(piece.size(), text_.size() - 1);
        if (keep == piece.size()) {
            tail_.append(piece);
            tail_.erase(0, tail_.size() - std::min(tail_.size(), text_.size() - 1));
        } else {
            tail_.assign(piece.substr(piece.size() - keep));
        }
    }

    bool found() const { return found_; }

private:
    std::string text_;
    RareByteSearch search_;
    std::string tail_;
    bool found_ = false;
};

/// The walk over one database: each record's entry (from the message list for the current
/// database, else built from its header) and, when wanted, whether its body holds the text.
class ScanVisitor final : public RecordVisitor {
public:
    ScanVisitor(const Program& program, const SearchQuery& query, const QueryTexts& texts,
                const SearchTarget& target, bool current, std::vector<SearchResult>& results,
                const std::function<bool()>& keepGoing)
        : program_(program), query_(query), texts_(texts), target_(target), current_(current),
          results_(results), keepGoing_(keepGoing), body_(texts.body)
    {}

    void record(int64_t offset, std::string_view block, int32_t /*blocks*/) override
    {
        finishRecord();
        pending_ = false;
        const int32_t index = index_++;
        if (current_) {
            const MessageLists& lists = program_.lists;
            if (index >= lists.MessageList.size() || static_cast<size_t>(index) >= lists.OffsetList.size() ||
                lists.OffsetList[static_cast<size_t>(index)] != offset) {
                return; // not in the list as loaded: it cannot be shown from there
            }
            entry_ = lists.MessageList.at(index);
            longEntry_ = program_.extrasIndex.longEntry(offset);
        } else {
            SplitHeader(block, header_);
            built_ = BuildEntryText(header_);
            entry_ = built_;
            longEntry_ = nullptr;
        }
        position_ = index + 1;
        pending_ = true;
        body_.start();
    }

    void damaged(int64_t /*offset*/, int64_t /*length*/) override {}

    bool wantsBodies() const override { return NeedsBodies(query_); }
    void bodyPart(std::string_view bytes) override
    {
        if (pending_) {
            body_.add(bytes);
        }
    }

    void advanced(int64_t /*position*/, int64_t /*size*/, int32_t records) override
    {
        if (keepGoing_ && records % SearchScan::kCheckEvery == 0 && records > 0) {
            if (!wantsBodies()) {
                finishRecord(); // else its body is still to come: it is judged at the next record
            }
            if (!keepGoing_()) {
                throw ScanStopped {};
            }
        }
    }

    /// Judges the record last met, once.
    void finishRecord()
    {
        if (pending_ &&
            (MatchesQuery(query_, texts_, entry_, body_.found()) ||
             (longEntry_ != nullptr && MatchesQuery(query_, texts_, *longEntry_, body_.found())))) {
            results_.push_back({ std::string(entry_), position_, target_.database });
        }
        pending_ = false;
    }

private:
    const Program& program_;
    const SearchQuery& query_;
    const QueryTexts& texts_;
    const SearchTarget& target_;
    bool current_;
    std::vector<SearchResult>& results_;
    const std::function<bool()>& keepGoing_;
    BodyFinder body_;
    CurrentHeader header_;
    std::string built_;      ///< the entry of another database's record
    std::string_view entry_; ///< the entry of the record last met
    /// Its entry with the whole names and subject, where the packet gave them (current database).
    const std::string* longEntry_ = nullptr;
    int32_t index_ = 0;
    int32_t position_ = 0;
    bool pending_ = false;
};

/// Whether `part` of an entry takes part and holds its text.
bool FieldMatches(bool ticked, std::string_view part, std::string_view text)
{
    return ticked && HoldsQueryText(part, text);
}

} // namespace

EntryParts SplitEntryText(std::string_view entry)
{
    EntryParts parts;
    const size_t toMark = entry.find('>');
    const size_t subjectMark = entry.find(':');
    parts.from = entry.substr(0, toMark);
    if (toMark != std::string_view::npos) {
        const size_t end =
            subjectMark == std::string_view::npos || subjectMark < toMark ? entry.size() : subjectMark;
        parts.to = entry.substr(toMark, end - toMark);
    }
    if (subjectMark != std::string_view::npos) {
        parts.subject = entry.substr(subjectMark);
    }
    return parts;
}

QueryTexts QueryTextsOf(const Program& program)
{
    return { program.settings.QueryFrom, program.settings.QueryTo, program.settings.QuerySubject,
             program.query.Body };
}

bool HoldsQueryText(std::string_view text, std::string_view part)
{
    return !part.empty() && text.find(part) != std::string_view::npos;
}

bool MatchesQuery(const SearchQuery& query, const QueryTexts& texts, std::string_view entry, bool bodyHolds)
{
    const EntryParts parts = SplitEntryText(entry);
    const bool ticked[] = { query.FromTicked, query.ToTicked, query.SubjectTicked, query.BodyTicked };
    const bool matched[] = { FieldMatches(query.FromTicked, parts.from, texts.from),
                             FieldMatches(query.ToTicked, parts.to, texts.to),
                             FieldMatches(query.SubjectTicked, parts.subject, texts.subject),
                             query.BodyTicked && !texts.body.empty() && bodyHolds };
    bool all = true;
    bool any = false;
    for (size_t i = 0; i < std::size(ticked); ++i) {
        if (ticked[i]) {
            all = all && matched[i];
            any = any || matched[i];
        }
    }
    return query.And ? all : any;
}

std::vector<SearchTarget> SearchTargets(const Program& program, const SearchQuery& query)
{
    std::vector<SearchTarget> targets;
    targets.push_back(
        { {}, program.lists.Loaded ? std::optional(program.lists.Loaded->path) : std::nullopt });
    if (!query.SearchAll) {
        return targets;
    }
    const DatabaseRef current = CurrentDatabase(program.settings);
    for (const std::string& listed : program.lists.DatabaseList.entries()) {
        const std::string entry = listed.substr(0, kDatabaseEntryWidth);
        DatabaseRef database = DatabaseRef::OfListEntry(entry);
        if (database.kind() == DatabaseType::outbox) {
            const BbsIdReading board = CurrentBbsId(program);
            if (!board.usable()) {
                continue; // no board, no reply file to search
            }
            database = DatabaseRef::Outbox(*board.id);
        }
        if (database.sameEntry(current)) {
            continue;
        }
        targets.push_back({ entry, database.find(program) });
    }
    return targets;
}

SearchScan::SearchScan(const Program& program, SearchQuery query)
    : program_(program), query_(std::move(query)), texts_(QueryTextsOf(program)),
      targets_(SearchTargets(program, query_))
{}

void SearchScan::runEntries()
{
    const StringList& entries = program_.lists.MessageList;
    const std::vector<int64_t>& offsets = program_.lists.OffsetList;
    for (int i = 0; i < entries.size(); ++i) {
        // The whole names and subject, where the packet gave them, are searched too.
        const std::string* whole = static_cast<size_t>(i) < offsets.size()
                                       ? program_.extrasIndex.longEntry(offsets[static_cast<size_t>(i)])
                                       : nullptr;
        if (MatchesQuery(query_, texts_, entries.at(i), false) ||
            (whole != nullptr && MatchesQuery(query_, texts_, *whole, false))) {
            results_.push_back({ std::string(entries.at(i)), i + 1, {} });
        }
    }
}

void SearchScan::walk(const SearchTarget& target, bool current, const std::function<bool()>& keepGoing)
{
    ScanVisitor visitor(program_, query_, texts_, target, current, results_, keepGoing);
    WalkRecordFile(*target.file, visitor);
    visitor.finishRecord();
}

void SearchScan::run(const std::function<bool()>& keepGoing)
{
    results_.clear();
    stopped_ = false;
    try {
        for (size_t i = 0; i < targets_.size(); ++i) {
            const bool current = i == 0;
            if (current && !NeedsBodies(query_)) {
                runEntries(); // the list holds all the current database's fields
            } else if (targets_[i].file) {
                walk(targets_[i], current, keepGoing);
            }
            if (keepGoing && i + 1 < targets_.size() && !keepGoing()) {
                throw ScanStopped {};
            }
        }
    } catch (const ScanStopped&) {
        stopped_ = true;
    }
}

} // namespace iw
