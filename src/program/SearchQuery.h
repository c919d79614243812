#pragma once
// The search query of the run: which fields take part and how they combine. Its From, To and
// Subject texts are the settings' QueryFrom, QueryTo and QuerySubject (kept from run to run);
// the choices and the body text live from start to exit only.

#include <cstddef>
#include <string>

namespace iw {

/// The most characters of a query's From, To and Subject texts.
inline constexpr std::size_t kQueryTextWidth = 24;
/// The most characters of the body text: room for a phrase.
inline constexpr std::size_t kQueryBodyWidth = 60;

struct SearchQuery {
    bool FromTicked = true;
    bool ToTicked = true;
    bool SubjectTicked = true;
    bool BodyTicked = false;
    /// Every database (INBOX, OUTBOX and every folder), not only the current one.
    bool SearchAll = false;
    /// And: every field taking part must match; else (Or) at least one.
    bool And = false;
    /// The text looked for in the bodies when BodyTicked.
    std::string Body;
};

} // namespace iw
