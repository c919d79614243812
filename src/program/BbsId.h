#pragma once
// The board's id, which names the reply files <BBSID>.MSG and <BBSID>.REP. It comes from the
// packet (outside input), so it is checked once, where the packet id is read, and a BbsId is
// only ever made from an id that can name those files.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace iw {

struct Program;

/// The longest BBS id: <BBSID>.MSG is kept as the current database's file name, in a settings
/// field of 15 characters (16 bytes with the terminating zero). QWK board ids have at most 8.
inline constexpr size_t kMaxBbsIdLength = 11;
/// The characters of the packet id entry that the settings keep (PacketInfo).
inline constexpr size_t kKeptPacketIdLength = 20;

/// Why no reply can be written or exported: no packet has told which board the replies are for.
inline constexpr std::string_view kNoBoardMessage =
    "Inkwagon does not know which board this reply is for: no packet has been opened. Open the "
    "board's packet first.";
/// Why no reply can be written or exported: the board's id cannot name a file. The reason
/// follows after ": ".
inline constexpr std::string_view kUnusableBoardIdMessage =
    "This packet's board id cannot be used as a file name, so replies cannot be written for it";

/// The BBS id of a packet id entry: its text after the first comma, without surrounding blanks
/// ("0 ,Benden" gives Benden); without a comma, the whole entry without surrounding blanks.
std::string BbsIdOf(std::string_view packetId);

/// Why `bbsId` cannot name the reply files, in plain words; empty when it can. It can when it
/// is 1 to kMaxBbsIdLength letters, digits, "-", "_" and "." and does not begin with ".".
std::string BbsIdProblem(std::string_view bbsId);

/// Whether `bbsId` can name the reply files <BBSID>.MSG and <BBSID>.REP (BbsIdProblem is empty).
bool IsPlainBbsId(std::string_view bbsId);

struct BbsIdReading;

/// A board id that can name the reply files. Made only by ReadBbsId.
class BbsId {
public:
    /// The id as the packet gives it: the reply file's first block begins with it.
    const std::string& text() const { return text_; }
    /// <BBSID>.MSG: the reply file (the OUTBOX) in the WORK directory.
    std::string ReplyFileName() const { return text_ + ".MSG"; }
    /// <BBSID>.REP: the reply packet in the REP directory.
    std::string ReplyPacketName() const { return text_ + ".REP"; }

    bool operator==(const BbsId&) const = default;

private:
    friend BbsIdReading ReadBbsId(std::string_view packetId);
    explicit BbsId(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

/// What a packet id gave: a usable board id, or the message that tells the user why there is
/// none.
struct BbsIdReading {
    std::optional<BbsId> id;
    std::string problem; ///< empty when `id` holds one

    bool usable() const { return id.has_value(); }
};

/// The board id of the packet id line `packetId` (BbsIdOf), checked: kUnusableBoardIdMessage
/// and the reason when it cannot name the reply files, or when only the line's first
/// kKeptPacketIdLength characters (what the settings keep of it) would give another id.
BbsIdReading ReadBbsId(std::string_view packetId);

/// The board whose replies are written now: that of the control file read in this run
/// (RunState::BoardId); when none was read, the one of the "Packet ID" that PacketInfo kept from
/// the last packet, refused with kNoBoardMessage when that gives no id at all.
BbsIdReading CurrentBbsId(const Program& program);

} // namespace iw
