/*
 * Carries the system options between the program's shared record and a private set of control
 * values, in which the numbers are text as typed. Opening copies the options into the controls,
 * and accepting parses the text back and writes the record only after every check has passed.
 * Resetting replaces the control values alone, so it takes effect only through a later accept.
 * Dropping the model without accepting leaves the record as it was.
 */
#include "shell/SetupSystem.h"

#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"

#include <charconv>
#include <optional>

namespace iw {

namespace {

/// The whole of `text` (blanks around it allowed) as a number from `low` to 255, or none.
std::optional<uint8_t> ReadByte(std::string_view text, int low)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    // Empty or all-blank text must leave here, because substr throws when its start is npos.
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, last - first + 1);
    int value = 0;
    // The parse goes into an int, so 300 is read whole and then refused by the range test instead
    // of wrapping to 44. from_chars stops at the first character that is no digit, so "12x" leaves
    // end short of the text's end and is refused, while " 254 " has lost its blanks above and
    // gives 254. A number too big for int comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > 255) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(value);
}

} // namespace

HelpLines SetupSystemHelpLines()
{
    return {
        "With this dialog you can setup the behavior and appearance of",
        "various attributes of Inkwagon.",
        "The default settings are recommended, but you may change them.",
        "The left and right margin settings are used by word wrap feature.",
        "Click on default to reset all system settings to defaults.",
    };
}

// Used both for the options in force and for a default-built record, so opening and resetting fill
// the controls alike. std::to_string writes a uint8_t as digits, so 254 becomes "254", which
// ReadByte takes back unchanged.
SystemControls ControlsOf(const SystemOptions& options)
{
    SystemControls controls;
    controls.askOpenQwk = options.OpenQwk.ask;
    controls.askKeepRep = options.KeepRep.ask;
    controls.askArcOutbox = options.ArcOutbox.ask;
    controls.askKeepInbox = options.KeepInbox.ask;
    controls.buttonBar = options.ButtonBar;
    controls.lists = options.Lists;
    controls.separator = std::to_string(options.TaglineSeparator);
    controls.showTearline = options.ShowTearline;
    controls.quoteCharacter = std::to_string(options.QuoteCharacter);
    controls.leftMargin = std::to_string(options.LeftMargin);
    controls.rightMargin = std::to_string(options.RightMargin);
    return controls;
}

SetupSystemModel::SetupSystemModel(Program& program)
    : program_(program), controls_(ControlsOf(program.options))
{
    PlaySoundFile(program_, kSetupSystemSound);
}

bool SetupSystemModel::ok()
{
    Prompter& prompter = program_.ports.prompter;
    // All four numbers are read before anything is stored, and the first bad one ends the attempt
    // with its own message. The typed text stays in controls_ to be corrected.
    const std::optional<uint8_t> separator = ReadByte(controls_.separator, 1);
    if (!separator) {
        prompter.tell("The tagline separator must be a character code from 1 to 255.");
        return false;
    }
    const std::optional<uint8_t> quote = ReadByte(controls_.quoteCharacter, 1);
    if (!quote) {
        prompter.tell("The quote character must be a character code from 1 to 255.");
        return false;
    }
    const std::optional<uint8_t> left = ReadByte(controls_.leftMargin, 0);
    const std::optional<uint8_t> right = ReadByte(controls_.rightMargin, 0);
    // The two empty tests come first, since the margins may be dereferenced only when both were
    // read. Equal margins are refused too: 0 and 78 pass, 40 and 40 do not.
    if (!left || !right || *left >= *right) {
        prompter.tell("The margins must be columns from 0 to 255, the left one before the right one.");
        return false;
    }
    // Nothing below can refuse, so the options change together or not at all.
    SystemOptions& options = program_.options;
    options.OpenQwk.ask = controls_.askOpenQwk;
    options.KeepRep.ask = controls_.askKeepRep;
    options.ArcOutbox.ask = controls_.askArcOutbox;
    options.KeepInbox.ask = controls_.askKeepInbox;
    options.ButtonBar = controls_.buttonBar;
    options.Lists = controls_.lists;
    options.TaglineSeparator = *separator;
    options.ShowTearline = controls_.showTearline;
    options.QuoteCharacter = *quote;
    options.LeftMargin = *left;
    options.RightMargin = *right;
    return true;
}

void SetupSystemModel::defaults()
{
    if (program_.ports.prompter.askYesNo(kResetSystemQuestion)) {
        // Replaces everything typed so far, while program_.options keeps its values until ok()
        // runs.
        controls_ = ControlsOf(SystemOptions {});
    }
}

void SetupSystemModel::help()
{
    ShowHelpLines(program_, SetupSystemHelpLines());
}

} // namespace iw
