#pragma once
// The board's id, which names the reply files <BBSID>.MSG and <BBSID>.REP. It comes from the
// packet (outside input), so it names files only when it is a plain id.

#include <cstddef>
#include <string>
#include <string_view>

namespace iw {

/// The longest BBS id: a packet id entry of 20 characters, less the comma before the id.
inline constexpr size_t kMaxBbsIdLength = 19;

/// The BBS id of a packet id entry: its text after the first comma, without surrounding blanks
/// ("0 ,Benden" gives Benden); without a comma, the whole entry without surrounding blanks.
std::string BbsIdOf(std::string_view packetId);

/// Why `bbsId` cannot name the reply files, in plain words; empty when it can. It can when it
/// is 1 to 19 letters, digits, "-", "_" and "." and does not begin with ".".
std::string BbsIdProblem(std::string_view bbsId);

/// Whether `bbsId` can name the reply files <BBSID>.MSG and <BBSID>.REP (BbsIdProblem is empty).
bool IsPlainBbsId(std::string_view bbsId);

} // namespace iw
