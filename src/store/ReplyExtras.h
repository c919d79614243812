#pragma once
// What the OUTBOX keeps beside its records for a board that reads more than the records, and the
// HEADERS.DAT and VOTING.DAT of the reply packet made from it.
//
// The side file WORK/<BBSID>.HDR holds one section per record written with extras, named by the
// record's offset in the reply file in lower-case hex ("80" for the first), holding the keys the
// REP's HEADERS.DAT gives the board (To, Subject, Message-ID, In-Reply-To, WhenWritten,
// Conference, Utf8) and, for a vote, the keys of its VOTING.DAT item. Each section also holds the
// fingerprint of its record's bytes ("Record"), so that the reply packet takes a section only for
// the very record it was written with: a record deleted from the OUTBOX moves the records after
// it, and a side file from another OUTBOX or a damaged one never lends its names to a record.
// The side file is rewritten whole through the safe-write path with each record, so an exit days
// later still finds it.

#include <cstdint>
#include <string>
#include <string_view>

namespace iw {

inline constexpr std::string_view kSideFileExtension = ".HDR";
/// The names of the extension files inside the reply packet.
inline constexpr std::string_view kRepHeadersName = "HEADERS.DAT";
inline constexpr std::string_view kRepVotingName = "VOTING.DAT";
/// The most characters of a whole To or Subject the Send dialog takes for a board that reads long
/// fields (the record's fields keep their first 25).
inline constexpr std::size_t kLongFieldWidth = 71;
/// The record status of a vote.
inline constexpr char kVoteStatus = 'V';

enum class VoteKind { none, up, down, ballot };

/// The extras of one record the OUTBOX receives.
struct ReplyExtras {
    /// The whole To and Subject, in the record's encoding (UTF-8 when Utf8).
    std::string ToFull;
    std::string SubjectFull;
    /// The answered message's id (empty for a new message).
    std::string InReplyTo;
    /// YYYYMMDDhhmmss+hhmm and the zone code (WhenWrittenText).
    std::string WhenWritten;
    /// The body is UTF-8 with LF line ends.
    bool Utf8 = false;
    /// Write the QWKE To:/Subject: lines at the top of the body for fields longer than 25.
    bool QwkeLines = false;
    VoteKind Vote = VoteKind::none;
    /// A ballot's answers: bit 0 is answer 0.
    uint32_t Votes = 0;
    /// The voter (a board drops a vote without one).
    std::string Sender;
};

/// The side file's name for the reply file `replyFileName` ("MYBBS.MSG" gives "MYBBS.HDR").
std::string SideFileName(std::string_view replyFileName);

/// The fingerprint of a record's bytes, 16 lower-case hex digits (64-bit FNV-1a).
std::string RecordFingerprint(std::string_view recordBytes);

/// The Message-ID of a record: "<fingerprint.conference@bbsid>", the id in lower case. It
/// follows from the record's bytes alone, so the same record uploaded twice carries the same id
/// and the board takes it once.
std::string MessageIdFor(std::string_view recordBytes, int32_t conference, std::string_view bbsId);

/// WhenWritten for a local time and its distance from UTC in minutes (east positive):
/// "20261224183005-0500 212c". The zone code is the board's: 0 for UTC, 0x1000 plus the
/// minutes east of it, 0x2000 plus the minutes west.
std::string WhenWrittenText(int year, int month, int day, int hour, int minute, int second,
                            int utcOffsetMinutes);

/// The side file `sideFile` (its text, empty when there is none) with the section of the record
/// at `offset` replaced by one for `extras`; `recordBytes` is the record as written, `messageId`
/// its id, `conference` its conference number.
std::string WithRecordExtras(std::string_view sideFile, int64_t offset, std::string_view recordBytes,
                             std::string_view messageId, int32_t conference, const ReplyExtras& extras);

/// The extension files of a reply packet, from the reply file's bytes and its side file's text.
struct RepExtensionFiles {
    std::string headersDat; ///< empty: the packet holds no HEADERS.DAT
    std::string votingDat;  ///< empty: the packet holds no VOTING.DAT
    int records = 0;        ///< records of the reply file
    int withoutExtras = 0;  ///< records that found no section of their own in the side file
};

/// Builds the REP's HEADERS.DAT (a section for every record of the reply file, named by its
/// offset, as the board requires once the file is there: a record whose side section is missing
/// or is not its own gets a section of its conference only) and VOTING.DAT (an empty marker
/// section named by the offset, then "[vote:<id>]", for each vote whose section was found).
/// With no side file (`haveSideFile` false) both stay empty: the packet is what it was without
/// extensions. The walk stops at a block that holds no record.
RepExtensionFiles BuildRepExtensionFiles(std::string_view replyFile, std::string_view sideFile,
                                         bool haveSideFile);

} // namespace iw
