/*
 * Converts the system options to and from a fixed-size byte record, and loads and saves that
 * record in the start-up directory. Decoding starts from default options and overwrites only what
 * the bytes validly give, so its result is always usable. Both directions share the offsets in
 * opt, which must stay in step with the layout version.
 */
#include "shell/SystemOptionsFile.h"

#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"

namespace iw {
namespace fs = std::filesystem;

namespace {

// Reads without a bounds check, so the caller must have checked the size first. The cast matters
// where char is signed: a stored 254 would otherwise come out as -2.
uint8_t Byte(std::string_view bytes, size_t offset)
{
    return static_cast<uint8_t>(bytes[offset]);
}

void Put(std::string& bytes, size_t offset, uint8_t value)
{
    bytes[offset] = static_cast<char>(value);
}

} // namespace

std::string EncodeOptionsFile(const SystemOptions& options)
{
    // Starting from zeros gives the bytes after the last option, 12 to 127, a fixed value.
    std::string bytes(kOptionsFileSize, '\0');
    Put(bytes, opt::kVersion, opt::kLayoutVersion);
    Put(bytes, opt::kAskOpenQwk, options.OpenQwk.ask ? 1 : 0);
    Put(bytes, opt::kAskKeepRep, options.KeepRep.ask ? 1 : 0);
    Put(bytes, opt::kAskArcOutbox, options.ArcOutbox.ask ? 1 : 0);
    Put(bytes, opt::kAskKeepInbox, options.KeepInbox.ask ? 1 : 0);
    Put(bytes, opt::kButtonBar, static_cast<uint8_t>(options.ButtonBar));
    Put(bytes, opt::kLists, static_cast<uint8_t>(options.Lists));
    Put(bytes, opt::kTaglineSeparator, options.TaglineSeparator);
    Put(bytes, opt::kShowTearline, options.ShowTearline ? 1 : 0);
    Put(bytes, opt::kQuoteCharacter, options.QuoteCharacter);
    Put(bytes, opt::kLeftMargin, options.LeftMargin);
    Put(bytes, opt::kRightMargin, options.RightMargin);
    return bytes;
}

SystemOptions DecodeOptionsFile(std::string_view bytes)
{
    SystemOptions options;
    // The size is tested first, so the version byte is never read from an image too short to hold
    // it.
    if (bytes.size() != kOptionsFileSize || Byte(bytes, opt::kVersion) != opt::kLayoutVersion) {
        return options;
    }
    options.OpenQwk.ask = Byte(bytes, opt::kAskOpenQwk) != 0;
    options.KeepRep.ask = Byte(bytes, opt::kAskKeepRep) != 0;
    options.ArcOutbox.ask = Byte(bytes, opt::kAskArcOutbox) != 0;
    options.KeepInbox.ask = Byte(bytes, opt::kAskKeepInbox) != 0;
    // The range is tested before the cast, so a byte such as 3 never becomes a BarPlace and the
    // default stays.
    if (const uint8_t bar = Byte(bytes, opt::kButtonBar); bar <= 2) {
        options.ButtonBar = static_cast<BarPlace>(bar);
    }
    if (const uint8_t lists = Byte(bytes, opt::kLists); lists <= 2) {
        options.Lists = static_cast<ListsPlace>(lists);
    }
    options.TaglineSeparator = Byte(bytes, opt::kTaglineSeparator);
    options.ShowTearline = Byte(bytes, opt::kShowTearline) != 0;
    options.QuoteCharacter = Byte(bytes, opt::kQuoteCharacter);
    const uint8_t left = Byte(bytes, opt::kLeftMargin);
    const uint8_t right = Byte(bytes, opt::kRightMargin);
    // The margins are taken as a pair or not at all, because one stored margin beside one default
    // could break their order. Stored 90 and 78 leave both defaults in place.
    if (left < right) {
        options.LeftMargin = left;
        options.RightMargin = right;
    }
    return options;
}

void LoadOptions(Program& program)
{
    const std::optional<fs::path> path = FindEntry(program.settings.StartupDir, kOptionsFileName);
    if (!path) {
        return;
    }
    // The number passed is one above the record size: content cut at 129 bytes still fails the
    // size test in DecodeOptionsFile, where content cut at 128 could pass as a whole record.
    TextFileReader reader(*path, kOptionsFileSize + 1);
    if (!reader.refusal().empty()) {
        return; // not an ordinary file: the defaults stay
    }
    program.options = DecodeOptionsFile(reader.rest());
}

void SaveOptions(const Program& program)
{
    const std::string& dir = program.settings.StartupDir;
    const std::optional<fs::path> path = FindEntry(dir, kOptionsFileName);
    // Default options are still written when the file exists, since its older values would
    // otherwise come back at the next load.
    if (!path && program.options == SystemOptions {}) {
        return;
    }
    WriteFileAtomically(path.value_or(fs::path(dir) / kOptionsFileName), EncodeOptionsFile(program.options));
}

} // namespace iw
