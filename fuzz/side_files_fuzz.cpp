// The readers of a current board's side files on any bytes: the input up to its first zero byte
// is HEADERS.DAT, the rest VOTING.DAT. The index must name only sections inside the text, in
// offset order, each once; every value read is at most 1023 characters; a poll has a count per
// answer; the texts shown for it and the QWKE and TOREADER.EXT readers keep to their input.

#include "store/HeadersDat.h"
#include "store/IniSections.h"
#include "store/PacketExtras.h"
#include "store/Qwke.h"
#include "store/VotingDat.h"
#include "support/FuzzChecks.h"

#include <string>
#include <string_view>

namespace {

using iw::fuzz::Check;

void CheckValues(const iw::MessageExtras& extras)
{
    for (const std::string* value : { &extras.ToFull, &extras.FromFull, &extras.SubjectFull,
                                      &extras.MessageId, &extras.InReplyTo, &extras.WhenWritten }) {
        Check(value->size() <= iw::kIniValueLimit, "a value of at most 1023 characters");
    }
    for (const auto& [key, value] : extras.OtherHeaders) {
        Check(value.size() <= iw::kIniValueLimit && !key.empty(), "other headers have keys and short values");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = iw::fuzz::Bytes(data, size);
    const size_t zero = bytes.find('\0');
    const std::string_view headers = bytes.substr(0, zero);
    const std::string_view voting =
        zero == std::string_view::npos ? std::string_view() : bytes.substr(zero + 1);

    const iw::ExtrasBuild build = iw::BuildExtrasIndex(headers, voting);
    const iw::ExtrasIndex& index = build.index;
    for (size_t i = 0; i < index.entries.size(); ++i) {
        const iw::ExtrasEntry& e = index.entries[i];
        Check(i == 0 || index.entries[i - 1].offset < e.offset, "entries in offset order, each once");
        Check(index.find(e.offset) == &e, "each entry is found by its offset");
        if (e.headerAt >= 0) {
            Check(static_cast<size_t>(e.headerAt) + e.headerLength <= headers.size(),
                  "sections lie in the text");
        }
        Check(e.voting < static_cast<int32_t>(index.votingExtras.size()), "voting items exist");
        const iw::MessageExtras extras = iw::IndexedExtras(index, e.offset, [&](int64_t at, uint32_t length) {
            return std::string(headers.substr(static_cast<size_t>(at), length));
        });
        CheckValues(extras);
        Check(extras.PollCounts.size() == extras.PollAnswers.size() || extras.Kind != iw::MessageKind::poll,
              "a poll counts each answer");
        const std::string text = iw::VotingText(extras);
        Check(extras.Kind == iw::MessageKind::message ? text.empty() : !text.empty(),
              "polls and votes have a text, messages none");
    }
    for (size_t i = 1; i < build.longFields.size(); ++i) {
        Check(build.longFields[i - 1].offset < build.longFields[i].offset, "long fields in offset order");
    }
    for (const iw::VotingItem& item : iw::ParseVotingDat(voting)) {
        Check(item.answers.size() <= 64 && item.comments.size() <= 64, "at most 64 answers and comments");
    }

    for (const bool utf8 : { false, true }) {
        const iw::QwkeLines q = iw::TakeQwkeLines(bytes, utf8);
        Check(q.bodyStart <= bytes.size(), "QWKE lines end inside the body");
        Check(q.bodyStart > 0 || (q.to.empty() && q.from.empty() && q.subject.empty()),
              "fields only from QWKE lines that are taken");
    }
    const iw::ToReader reader = iw::ParseToReader(bytes);
    Check(reader.alias.size() <= bytes.size(), "the alias comes from the text");
    if (const auto t = iw::ParseWhenWritten(headers)) {
        Check(t->month >= 1 && t->month <= 12 && t->day >= 1 && t->day <= 31, "a possible date");
    }
    return 0;
}
