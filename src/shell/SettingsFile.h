#pragma once
// The byte images of the settings record (iw.cfg, 3328 bytes = 26 records of 128) and of the
// paths record (iw.pth, 1280 bytes = 10 records of 128). Both are encoded and decoded field by
// field at the offsets below; numbers are little-endian, flags one byte (0 off, 1 on), texts
// zero-terminated in fields whose width includes the terminator, reserved bytes written as zeros.
//
// Paths on disk: a path slot holds at most 67 bytes. A path longer than that is stored relative
// to the start-up directory ("WORK", "mail/WORK") when that form fits, and a relative path read
// back is resolved against the start-up directory, so in memory paths stay as the user gave them.

#include "program/CurrentHeader.h"
#include "program/SettingsRecord.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

inline constexpr std::string_view kSettingsFileName = "iw.cfg";
inline constexpr std::string_view kPathsFileName = "iw.pth";

inline constexpr size_t kFileRecordSize = 128;
inline constexpr size_t kSettingsFileSize = 3328; ///< 26 records
inline constexpr size_t kPathsFileSize = 1280;    ///< 10 records

/// One slot of the paths record: 68 bytes, so at most 67 bytes of text.
inline constexpr size_t kPathSlotWidth = 68;
inline constexpr size_t kMaxSlotText = kPathSlotWidth - 1;

/// Offsets and widths in iw.cfg.
namespace cfg {
inline constexpr size_t kTagline = 0;                // 256: Tagline, zero-terminated
inline constexpr size_t kTaglineWidth = 256;         //
inline constexpr size_t kReserved256 = 256;          // 52: reserved, zeros
inline constexpr size_t kDatabaseFile = 308;         // 16: DatabaseFile, zero-terminated
inline constexpr size_t kDatabaseFileWidth = 16;     //
inline constexpr size_t kTextFileMask = 324;         // 6: TextFileMask, zero-terminated
inline constexpr size_t kTextFileMaskWidth = 6;      //
inline constexpr size_t kReserved330 = 330;          // 2: reserved, zeros
inline constexpr size_t kMessagePosition = 332;      // 2: MessagePosition, signed 16-bit
inline constexpr size_t kWindowLeft = 334;           // 2: WindowLeft, signed 16-bit
inline constexpr size_t kWindowTop = 336;            // 2: WindowTop, signed 16-bit
inline constexpr size_t kWindowWidth = 338;          // 2: WindowWidth, signed 16-bit
inline constexpr size_t kWindowHeight = 340;         // 2: WindowHeight, signed 16-bit
inline constexpr size_t kDatabaseKind = 342;         // 1: DatabaseKind, 0 folder, 1 INBOX, 2 OUTBOX
inline constexpr size_t kBackgroundColor = 343;      // 1: BackgroundColor, palette index 0-15
inline constexpr size_t kMessageColor = 344;         // 1: MessageColor, palette index 0-15
inline constexpr size_t kQuoteColor = 345;           // 1: QuoteColor, palette index 0-15
inline constexpr size_t kTaglineColor = 346;         // 1: TaglineColor, palette index 0-15
inline constexpr size_t kReserved347 = 347;          // 1: reserved, zero
inline constexpr size_t kTaglineKeep = 348;          // 1: TaglineKeep, flag
inline constexpr size_t kTaglineInSequence = 349;    // 1: TaglineInSequence, flag
inline constexpr size_t kTaglineAtRandom = 350;      // 1: TaglineAtRandom, flag
inline constexpr size_t kTaglineBestMatch = 351;     // 1: TaglineBestMatch, flag
inline constexpr size_t kTaglinePerConference = 352; // 1: TaglinePerConference, flag
inline constexpr size_t kSpellWhileTyping = 353;     // 1: SpellWhileTyping, flag
inline constexpr size_t kSpellWhenSending = 354;     // 1: SpellWhenSending, flag
inline constexpr size_t kStopStealing = 355;         // 1: StopStealing, flag
inline constexpr size_t kStopAsking = 356;           // 1: StopAsking, flag
inline constexpr size_t kReserved357 = 357;          // 1: reserved, zero
inline constexpr size_t kPathSlots = 358;            // 1360: 20 slots of 68 bytes; 1-10 the paths
inline constexpr int kPathSlotCount = 20;            //   record as in iw.pth, 11-20 reserved (zeros)
inline constexpr size_t kPacketInfo = 1718;          // 189: PacketInfo, nine texts of 21 bytes
inline constexpr size_t kPacketInfoWidth = 21;       //
inline constexpr size_t kReserved1907 = 1907;        // 1: reserved, zero
inline constexpr size_t kHeader = 1908;              // 448: current header, fourteen texts of 32
inline constexpr size_t kHeaderTextWidth = 32;       //
inline constexpr size_t kQueryTo = 2356;             // 32: QueryTo, zero-terminated
inline constexpr size_t kQueryFrom = 2388;           // 32: QueryFrom, zero-terminated
inline constexpr size_t kQuerySubject = 2420;        // 32: QuerySubject, zero-terminated
inline constexpr size_t kSendConference = 2452;      // 32: SendConference, zero-terminated
inline constexpr size_t kQueryWidth = 32;            //
inline constexpr size_t kStartupDir = 2484;          // 68: StartupDir, zero-terminated
inline constexpr size_t kStartupDirWidth = 68;       //
inline constexpr size_t kReserved2552 = 2552;        // 776: reserved, zeros (to 3328)
} // namespace cfg

/// iw.pth: slot i (from 1) at (i - 1) * 68; bytes 680 to 1279 reserved (zeros).
namespace pth {
inline constexpr size_t kSlot1 = 0;
inline constexpr size_t kReserved680 = 680;
} // namespace pth

/// Slots 1-5 (the directories) and 10 (the log file) hold paths; 6-9 hold command texts.
bool IsPathSlot(int slot);

/// The text of `path` as a path slot stores it: the path itself when it fits in 67 bytes, else
/// its form relative to `startupDir` when the path lies under it and that form fits ("." for the
/// start-up directory itself). No value when neither fits: such a path cannot be kept.
std::optional<std::string> StoredPathForm(std::string_view path, std::string_view startupDir);

/// The stored text of slot `slot` (1 to 10) holding `text`: StoredPathForm for a path slot, the
/// text itself for a command when it fits. No value when it cannot be stored; the Setup Paths
/// dialog refuses such a text where it is typed.
std::optional<std::string> StoredSlotForm(int slot, std::string_view text, std::string_view startupDir);

/// A path read from a slot: a relative one is resolved against `startupDir`; an empty or
/// absolute one is kept.
std::string ResolveStoredPath(std::string_view stored, std::string_view startupDir);

/// The ten slot texts as they go to disk, slot 1 first.
using StoredPathSlots = std::array<std::string, Paths::kCount>;

/// The stored forms of `paths`. A slot that cannot be stored (only possible when something set
/// it without the dialog's check) is stored as its default instead, never cut, and its number
/// (from 1) is added to `replaced`.
StoredPathSlots StorePaths(const Paths& paths, std::string_view startupDir, std::vector<int>& replaced);

/// The iw.cfg image: `settings`, the paths' stored slots and the fourteen header texts.
std::string EncodeSettingsFile(const SettingsRecord& settings, const CurrentHeader& header,
                               const StoredPathSlots& paths);

/// The iw.pth image.
std::string EncodePathsFile(const StoredPathSlots& paths);

/// Reads an iw.cfg image (at least 3328 bytes; more are ignored) over `settings`, the fourteen
/// texts of `header` and `paths`. The bytes are not trusted: a text without its terminator is
/// cut at its field's width - 1, a DatabaseKind outside 0-2 and a colour outside 0-15 give that
/// field's default, any non-zero flag byte counts as on, and the four tagline choices give
/// "Pick at Random" unless exactly one of them is set. Relative paths are resolved against
/// `startupDir`.
void DecodeSettingsFile(std::string_view bytes, SettingsRecord& settings, CurrentHeader& header, Paths& paths,
                        std::string_view startupDir);

/// Reads the whole slots present in an iw.pth image over `paths` (1280 bytes give all ten; a
/// shorter image gives only its whole slots) and returns how many were read.
int DecodePathsFile(std::string_view bytes, Paths& paths, std::string_view startupDir);

} // namespace iw
