/*
 * Translates the settings and paths records to and from fixed-size byte images, leaving the
 * reading and writing of the files themselves to its callers. For saving, StorePaths comes first:
 * it reduces the ten slot texts to forms that fit, and both encoders take its result, so the two
 * images can carry the same slots. For loading, each decoder writes over records the caller passes
 * in and resolves relative paths against the given start-up directory. Reading and writing share
 * the offsets in the cfg and pth namespaces.
 */
#include "shell/SettingsFile.h"

#include "platform/ByteFields.h"
#include "program/BbsId.h"
#include "shell/Settings.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace iw {

namespace {

// The OUTBOX is kept as its reply file name <BBSID>.MSG: every usable board id must fit.
static_assert(kMaxBbsIdLength + std::string_view(".MSG").size() < cfg::kDatabaseFileWidth);

// Slots count from 1, so slot 1 sits at the base itself and slot 10 of iw.cfg starts at 358 + 9 *
// 68 = 970. A slot below 1 would land before the base.
size_t SlotOffset(size_t base, int slot)
{
    return base + static_cast<size_t>(slot - 1) * kPathSlotWidth;
}

bool ReadFlag(std::string_view bytes, size_t offset)
{
    return bytes[offset] != '\0';
}

void WriteFlag(std::string& bytes, size_t offset, bool on)
{
    bytes[offset] = on ? '\1' : '\0';
}

// The unsigned result matters where char is signed: byte 0xFF reads as 255 and not as -1, so a
// check against an upper bound alone, as for the database kind, also rejects it.
uint8_t ReadByte(std::string_view bytes, size_t offset)
{
    return static_cast<uint8_t>(bytes[offset]);
}

// Keeps the index below the palette's size: with sixteen colours, 15 passes and 16 gives the
// fallback.
uint8_t ReadColor(std::string_view bytes, size_t offset, uint8_t fallback)
{
    uint8_t value = ReadByte(bytes, offset);
    return value < ColorPalette.size() ? value : fallback;
}

bool FitsI16(int32_t value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

// The window fields are signed 16-bit on disk; a larger value is kept at the nearest one that
// fits rather than wrapping round to a negative size.
int16_t ClampToI16(int value)
{
    // The limits apply before the cast: 40000 is stored as 32767, where a bare cast would give
    // -25536.
    return static_cast<int16_t>(
        std::clamp<int>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// The texts must already be in their stored form, at most 67 bytes each. The array counts from 0,
// so slot i takes element i - 1.
void WriteSlots(std::string& bytes, size_t base, const StoredPathSlots& paths)
{
    for (int i = 1; i <= Paths::kCount; ++i) {
        WriteZeroText(bytes, SlotOffset(base, i), kPathSlotWidth, paths[static_cast<size_t>(i - 1)]);
    }
}

std::string ReadSlot(std::string_view bytes, size_t base, int slot, std::string_view startupDir)
{
    std::string text = ReadZeroText(bytes, SlotOffset(base, slot), kPathSlotWidth);
    // A command must not be resolved: "PKZIP" has no leading slash and would turn into a path
    // below the start-up directory.
    return IsPathSlot(slot) ? ResolveStoredPath(text, startupDir) : text;
}

} // namespace

bool IsPathSlot(int slot)
{
    return (slot >= 1 && slot <= 5) || slot == 10;
}

// Works on the text alone and does not look at the disk or normalise "." or ".." parts. With
// start-up directory "/home/ab", a 70-byte path beginning "/home/ab/" loses those 9 bytes and is
// stored as the remaining 61.
std::optional<std::string> StoredPathForm(std::string_view path, std::string_view startupDir)
{
    if (path.size() <= kMaxSlotText) {
        return std::string(path);
    }
    std::string_view base = startupDir;
    // Makes "/iw/" and "/iw" strip alike. The size test keeps a lone "/", which would otherwise
    // become empty and be refused as having no base.
    while (base.size() > 1 && base.back() == '/') {
        base.remove_suffix(1);
    }
    // An empty base needs its own test, because every text starts with the empty string.
    if (base.empty() || !path.starts_with(base)) {
        return std::nullopt;
    }
    std::string_view rest = path.substr(base.size());
    // For the root directory the cut has already removed the separator, so "/mail" leaves "mail";
    // demanding a slash there would refuse every such path.
    if (base != "/" && !rest.empty() && rest.front() != '/') {
        return std::nullopt; // "/home/ab" is not under "/home/a"
    }
    // Every leading slash has to go, because one left in front would make the stored text look
    // absolute and ResolveStoredPath would not join it to the start-up directory.
    while (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    // The start-up directory itself is written as "." because an empty slot reads back as no path
    // at all.
    std::string relative = rest.empty() ? std::string(".") : std::string(rest);
    if (relative.size() > kMaxSlotText) {
        return std::nullopt;
    }
    return relative;
}

std::optional<std::string> StoredSlotForm(int slot, std::string_view text, std::string_view startupDir)
{
    if (IsPathSlot(slot)) {
        return StoredPathForm(text, startupDir);
    }
    // A command has no shorter form to fall back on, so its length alone decides.
    if (text.size() > kMaxSlotText) {
        return std::nullopt;
    }
    return std::string(text);
}

std::string ResolveStoredPath(std::string_view stored, std::string_view startupDir)
{
    // Joining an empty text would turn an unset path into the start-up directory.
    if (stored.empty() || stored.front() == '/') {
        return std::string(stored);
    }
    return JoinPath(startupDir, stored);
}

// Numbers are appended to `replaced` without clearing it, so the caller passes an empty vector to
// learn about this call alone.
StoredPathSlots StorePaths(const Paths& paths, std::string_view startupDir, std::vector<int>& replaced)
{
    const Paths defaults = DefaultPathsFor(startupDir);
    StoredPathSlots stored;
    for (int i = 1; i <= Paths::kCount; ++i) {
        std::optional<std::string> form = StoredSlotForm(i, paths.slot(i), startupDir);
        if (!form) {
            replaced.push_back(i);
            // A default always fits: a directory default is stored as its name below the
            // start-up directory ("QWK") when the full path is too long.
            form = StoredSlotForm(i, defaults.slot(i), startupDir);
        }
        // Without a stored form even for the default, the slot goes out empty, where value() would
        // throw.
        stored[static_cast<size_t>(i - 1)] = form.value_or(std::string());
    }
    return stored;
}

std::string EncodeSettingsFile(const SettingsRecord& s, const CurrentHeader& header,
                               const StoredPathSlots& paths)
{
    using namespace cfg;
    // The image has its full size before the first field is written, because the flag and colour
    // writes assign to existing bytes and do not extend the string.
    std::string bytes(kSettingsFileSize, '\0'); // every reserved field stays zero
    WriteZeroText(bytes, kTagline, kTaglineWidth, s.Tagline);
    WriteZeroText(bytes, kDatabaseFile, kDatabaseFileWidth, s.DatabaseFile);
    WriteZeroText(bytes, kTextFileMask, kTextFileMaskWidth, s.TextFileMask);
    // A position beyond the 16 bits of the file is stored as 1: the next start opens at the
    // first message rather than at a wrong one.
    const bool positionFits = FitsI16(s.MessagePosition);
    WriteI16(bytes, kMessagePosition, positionFits ? static_cast<int16_t>(s.MessagePosition) : int16_t { 1 });
    WriteI16(bytes, kWindowLeft, ClampToI16(s.Window.left));
    WriteI16(bytes, kWindowTop, ClampToI16(s.Window.top));
    WriteI16(bytes, kWindowWidth, ClampToI16(s.Window.width));
    WriteI16(bytes, kWindowHeight, ClampToI16(s.Window.height));
    bytes[kDatabaseKind] = static_cast<char>(s.DatabaseKind);
    bytes[kBackgroundColor] = static_cast<char>(s.BackgroundColor);
    bytes[kMessageColor] = static_cast<char>(s.MessageColor);
    bytes[kQuoteColor] = static_cast<char>(s.QuoteColor);
    bytes[kTaglineColor] = static_cast<char>(s.TaglineColor);
    WriteFlag(bytes, kTaglineKeep, s.TaglineKeep);
    WriteFlag(bytes, kTaglineInSequence, s.TaglineInSequence);
    WriteFlag(bytes, kTaglineAtRandom, s.TaglineAtRandom);
    WriteFlag(bytes, kTaglineBestMatch, s.TaglineBestMatch);
    WriteFlag(bytes, kTaglinePerConference, s.TaglinePerConference);
    WriteFlag(bytes, kSpellWhileTyping, s.SpellWhileTyping);
    WriteFlag(bytes, kSpellWhenSending, s.SpellWhenSending);
    WriteFlag(bytes, kStopStealing, s.StopStealing);
    WriteFlag(bytes, kStopAsking, s.StopAsking);
    WriteSlots(bytes, kPathSlots, paths); // slots 11 to 20 stay zero
    // Text i starts at 1718 + i * 21, so the ninth starts at 1886 and ends just before the
    // reserved byte at 1907.
    for (size_t i = 0; i < PacketInfoTexts::kCount; ++i) {
        WriteZeroText(bytes, kPacketInfo + i * kPacketInfoWidth, kPacketInfoWidth, s.PacketInfo.texts[i]);
    }
    // The fourteenth text starts at 1908 + 13 * 32 = 2324 and ends at 2356, where QueryTo begins;
    // one more text would overwrite it.
    for (size_t i = 0; i < kHeaderFieldCount; ++i) {
        WriteZeroText(bytes, kHeader + i * kHeaderTextWidth, kHeaderTextWidth, header.fields[i]);
    }
    WriteZeroText(bytes, kQueryTo, kQueryWidth, s.QueryTo);
    WriteZeroText(bytes, kQueryFrom, kQueryWidth, s.QueryFrom);
    WriteZeroText(bytes, kQuerySubject, kQueryWidth, s.QuerySubject);
    WriteZeroText(bytes, kSendConference, kQueryWidth, s.SendConference);
    // The stored start-up directory is never read back (the program keeps the one it finds at
    // start); one that does not fit is stored empty rather than cut.
    if (s.StartupDir.size() < kStartupDirWidth) {
        // The strict comparison leaves a byte for the terminator: 67 characters are written, 68
        // are not.
        WriteZeroText(bytes, kStartupDir, kStartupDirWidth, s.StartupDir);
    }
    return bytes;
}

std::string EncodePathsFile(const StoredPathSlots& paths)
{
    std::string bytes(kPathsFileSize, '\0'); // bytes 680 to 1279 stay zero
    WriteSlots(bytes, pth::kSlot1, paths);
    return bytes;
}

void DecodeSettingsFile(std::string_view bytes, SettingsRecord& s, CurrentHeader& header, Paths& paths,
                        std::string_view startupDir)
{
    using namespace cfg;
    // Checked before the first assignment, so a short image leaves the settings, header and paths
    // as they were. The unchecked byte reads below depend on it.
    if (bytes.size() < kSettingsFileSize) {
        throw std::invalid_argument("an iw.cfg image is 3328 bytes");
    }
    // Fallbacks come from a fresh record and not from `s`, so a bad byte gives the program's
    // default whatever `s` held before.
    const SettingsRecord defaults;
    s.Tagline = ReadZeroText(bytes, kTagline, kTaglineWidth);
    s.DatabaseFile = ReadZeroText(bytes, kDatabaseFile, kDatabaseFileWidth);
    s.TextFileMask = ReadZeroText(bytes, kTextFileMask, kTextFileMaskWidth);
    s.MessagePosition = ReadI16(bytes, kMessagePosition);
    s.Window.left = ReadI16(bytes, kWindowLeft);
    s.Window.top = ReadI16(bytes, kWindowTop);
    s.Window.width = ReadI16(bytes, kWindowWidth);
    s.Window.height = ReadI16(bytes, kWindowHeight);
    uint8_t kind = ReadByte(bytes, kDatabaseKind);
    // The range is tested before the cast, which keeps a number without an enumerator out of the
    // record.
    s.DatabaseKind = kind <= static_cast<uint8_t>(DatabaseType::outbox) ? static_cast<DatabaseType>(kind)
                                                                        : defaults.DatabaseKind;
    s.BackgroundColor = ReadColor(bytes, kBackgroundColor, defaults.BackgroundColor);
    s.MessageColor = ReadColor(bytes, kMessageColor, defaults.MessageColor);
    s.QuoteColor = ReadColor(bytes, kQuoteColor, defaults.QuoteColor);
    s.TaglineColor = ReadColor(bytes, kTaglineColor, defaults.TaglineColor);

    s.TaglineKeep = ReadFlag(bytes, kTaglineKeep);
    s.TaglineInSequence = ReadFlag(bytes, kTaglineInSequence);
    s.TaglineAtRandom = ReadFlag(bytes, kTaglineAtRandom);
    s.TaglineBestMatch = ReadFlag(bytes, kTaglineBestMatch);
    // Each flag adds 0 or 1, so the sum counts the choices set. Keep and random together give 2,
    // none gives 0, and in both cases all four are replaced as a group to leave one valid choice.
    if (s.TaglineKeep + s.TaglineInSequence + s.TaglineAtRandom + s.TaglineBestMatch != 1) {
        s.TaglineKeep = defaults.TaglineKeep;
        s.TaglineInSequence = defaults.TaglineInSequence;
        s.TaglineAtRandom = defaults.TaglineAtRandom;
        s.TaglineBestMatch = defaults.TaglineBestMatch;
    }
    s.TaglinePerConference = ReadFlag(bytes, kTaglinePerConference);
    s.SpellWhileTyping = ReadFlag(bytes, kSpellWhileTyping);
    s.SpellWhenSending = ReadFlag(bytes, kSpellWhenSending);
    s.StopStealing = ReadFlag(bytes, kStopStealing);
    s.StopAsking = ReadFlag(bytes, kStopAsking);

    for (int i = 1; i <= Paths::kCount; ++i) {
        paths.slot(i) = ReadSlot(bytes, kPathSlots, i, startupDir);
    }
    for (size_t i = 0; i < PacketInfoTexts::kCount; ++i) {
        s.PacketInfo.texts[i] = ReadZeroText(bytes, kPacketInfo + i * kPacketInfoWidth, kPacketInfoWidth);
    }
    for (size_t i = 0; i < kHeaderFieldCount; ++i) {
        header.fields[i] = ReadZeroText(bytes, kHeader + i * kHeaderTextWidth, kHeaderTextWidth);
    }
    s.QueryTo = ReadZeroText(bytes, kQueryTo, kQueryWidth);
    s.QueryFrom = ReadZeroText(bytes, kQueryFrom, kQueryWidth);
    s.QuerySubject = ReadZeroText(bytes, kQuerySubject, kQueryWidth);
    s.SendConference = ReadZeroText(bytes, kSendConference, kQueryWidth);
    // Stays after the path slots: if `startupDir` is a view of this very field, the assignment
    // would spoil it while they still need it. A caller that keeps the directory found at start
    // has to put it back afterwards.
    s.StartupDir = ReadZeroText(bytes, kStartupDir, kStartupDirWidth);
}

int DecodePathsFile(std::string_view bytes, Paths& paths, std::string_view startupDir)
{
    int read = 0;
    // A slot is read only if its last byte is present: 200 bytes give slots 1 and 2, since slot 3
    // would end at 204. Slots above the returned count keep their earlier values.
    for (int i = 1; i <= Paths::kCount && SlotOffset(pth::kSlot1, i) + kPathSlotWidth <= bytes.size(); ++i) {
        paths.slot(i) = ReadSlot(bytes, pth::kSlot1, i, startupDir);
        ++read;
    }
    return read;
}

} // namespace iw
