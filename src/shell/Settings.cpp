#include "shell/Settings.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"
#include "shell/SettingsFile.h"
#include "shell/SetupPaths.h"
#include "shell/SystemOptionsFile.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace iw {
namespace fs = std::filesystem;

namespace {

std::string_view SlotLabel(int slot)
{
    return PathLabel(slot);
}

std::string CurrentDirectory()
{
    std::error_code ec;
    fs::path dir = fs::current_path(ec);
    if (ec) {
        throw FatalFileError("find the current directory", fs::path(), ec.value());
    }
    return dir.string();
}

// The settings files are found without regard to case (IW.CFG from an older copy counts), and
// are written back under the name found so that one file stays.
fs::path SettingsFilePath(const std::string& startupDir, std::string_view name)
{
    return FindEntry(startupDir, name).value_or(fs::path(startupDir) / name);
}

bool HoldsWholeSettingsRecords(uintmax_t size)
{
    return size >= kSettingsFileSize && size < kSettingsFileSize + kFileRecordSize;
}

/// What follows the reason when iw.cfg or iw.pth is not read.
constexpr std::string_view kSettingsFileKept = " Inkwagon goes on without it.";

void ReadSettingsFile(Program& program, const std::string& startupDir)
{
    std::optional<fs::path> path = FindEntry(startupDir, kSettingsFileName);
    if (!path) {
        return;
    }
    // More than 26 whole records is damage all the same: a record more is never read.
    TextFileReader reader(*path, kSettingsFileSize + kFileRecordSize);
    if (!reader.refusal().empty()) {
        program.ports.window.show();
        program.ports.prompter.tell(reader.refusal() + std::string(kSettingsFileKept));
        return;
    }
    if (HoldsWholeSettingsRecords(reader.size())) {
        std::string bytes = reader.rest();
        if (HoldsWholeSettingsRecords(bytes.size())) {
            DecodeSettingsFile(bytes, program.settings, program.header, program.paths, startupDir);
            return;
        }
    }
    program.ports.window.show();
    program.ports.prompter.tell(kWrongSettingsFileMessage);
    std::error_code ec;
    if (!fs::remove(*path, ec) && ec) {
        throw FatalFileError("erase", *path, ec.value());
    }
}

void ReadPathsFile(Program& program, const std::string& startupDir)
{
    std::optional<fs::path> path = FindEntry(startupDir, kPathsFileName);
    if (!path) {
        return;
    }
    // The slots are the first 1280 bytes; what follows them is never read.
    TextFileReader reader(*path, kPathsFileSize);
    if (!reader.refusal().empty()) {
        program.ports.window.show();
        program.ports.prompter.tell(reader.refusal() + std::string(kSettingsFileKept));
        return;
    }
    const int read = DecodePathsFile(reader.rest(), program.paths, startupDir);
    if (read == Paths::kCount) {
        return;
    }
    // A cut-short file still gives the slots it holds; the others keep what they had (the copy
    // in iw.cfg, written at the same exit, or the defaults). The user is told which.
    std::string text = "IW.PTH is damaged: it is shorter than it should be.\r\n"
                       "These Setup|Paths entries could not be read from it and are now:\r\n";
    for (int i = read + 1; i <= Paths::kCount; ++i) {
        text += std::string(SlotLabel(i)) + ": " + program.paths.slot(i) + "\r\n";
    }
    text += "Please check them in Setup|Paths.";
    program.ports.window.show();
    program.ports.prompter.tell(text);
}

/// A path slot left empty (zero-filled in the file, or cut to nothing) cannot be used: every
/// directory of the run would be the current one's parent "" and cannot be made. Such slots
/// take their defaults, and the user is told which; the next exit stores the defaults, so the
/// message comes once.
void DefaultEmptyPathSlots(Program& program)
{
    const Paths defaults = DefaultPathsFor(program.settings.StartupDir);
    std::string named;
    for (int i = 1; i <= Paths::kCount; ++i) {
        std::string& slot = program.paths.slot(i);
        if (IsPathSlot(i) && slot.empty()) {
            slot = defaults.slot(i);
            named += std::string(SlotLabel(i)) + ": " + slot + "\r\n";
        }
    }
    if (named.empty()) {
        return;
    }
    program.ports.window.show();
    program.ports.prompter.tell("These Setup|Paths entries were empty and now have their defaults:\r\n" +
                                named + "Please check them in Setup|Paths.");
}

} // namespace

std::string JoinPath(std::string_view dir, std::string_view name)
{
    std::string path(dir);
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

Paths DefaultPathsFor(std::string_view startupDir)
{
    Paths paths; // the four commands have their fixed defaults
    paths.QwkDir = JoinPath(startupDir, "QWK");
    paths.RepDir = JoinPath(startupDir, "REP");
    paths.WorkDir = JoinPath(startupDir, "WORK");
    paths.BackupsDir = JoinPath(startupDir, "BACKUPS");
    paths.DatabaseDir = JoinPath(startupDir, "DATABASE");
    paths.LogFile = JoinPath(startupDir, "IW.LOG");
    return paths;
}

void DefaultPaths(Program& program)
{
    program.paths = DefaultPathsFor(program.settings.StartupDir);
}

WindowRect DefaultWindowRect(ScreenSize screen)
{
    if (screen.width == 640) {
        return { 0, 0, 640, 480 };
    }
    return { 40, (screen.height - 520) / 2, 720, 520 };
}

void SetDefaultWindowRect(Program& program)
{
    program.settings.Window = DefaultWindowRect(program.ports.window.screenSize());
}

void TakeClientSize(SettingsRecord& settings, int clientWidth, int clientHeight)
{
    settings.Window.width = clientWidth + 8;
    settings.Window.height = clientHeight + 46;
}

void TakeWindowMove(SettingsRecord& settings, int left, int top)
{
    settings.Window.left = left;
    settings.Window.top = top;
}

void LoadSettings(Program& program)
{
    SettingsRecord& s = program.settings;
    const SettingsRecord defaults;

    // 1. The start-up directory is the one current now, and stays so for the whole run.
    const std::string startupDir = CurrentDirectory();
    s.StartupDir = startupDir;

    // 2.
    DefaultPaths(program);

    // 3.
    for (std::string& text : program.header.fields) {
        text.clear();
    }
    for (std::string& text : s.PacketInfo.texts) {
        text.clear();
    }

    // 4.
    program.colors = ColorsInUse {};
    s.BackgroundColor = static_cast<uint8_t>(program.colors.background);
    s.MessageColor = static_cast<uint8_t>(program.colors.message);
    s.QuoteColor = static_cast<uint8_t>(program.colors.quote);
    s.TaglineColor = static_cast<uint8_t>(program.colors.tagline);

    // 5. The window rectangle is set again from the screen, as the main window set it when made.
    s.MessagePosition = defaults.MessagePosition;
    s.DatabaseFile = defaults.DatabaseFile;
    s.DatabaseKind = defaults.DatabaseKind;
    s.TextFileMask = defaults.TextFileMask;
    s.Tagline = defaults.Tagline;
    s.TaglineKeep = defaults.TaglineKeep;
    s.TaglineInSequence = defaults.TaglineInSequence;
    s.TaglineAtRandom = defaults.TaglineAtRandom;
    s.TaglineBestMatch = defaults.TaglineBestMatch;
    s.TaglinePerConference = defaults.TaglinePerConference;
    s.SpellWhileTyping = defaults.SpellWhileTyping;
    s.SpellWhenSending = defaults.SpellWhenSending;
    s.StopStealing = defaults.StopStealing;
    s.StopAsking = defaults.StopAsking;
    SetDefaultWindowRect(program);

    // 6. The stored start-up directory is not honoured: files are looked for where the
    // program started.
    ReadSettingsFile(program, startupDir);
    s.StartupDir = startupDir;

    // 7.
    program.colors = ColorsInUse { s.BackgroundColor, s.MessageColor, s.QuoteColor, s.TaglineColor };

    // 8.
    program.ports.window.moveTo(s.Window);
    program.ports.window.setTitle(kWindowTitle);

    // 9.
    ReadPathsFile(program, startupDir);
    DefaultEmptyPathSlots(program);

    // The Setup System options, kept beside the two files.
    program.options = SystemOptions {};
    LoadOptions(program);
}

void SaveSettings(Program& program)
{
    const std::string& startupDir = program.settings.StartupDir;
    std::vector<int> replaced;
    const StoredPathSlots stored = StorePaths(program.paths, startupDir, replaced);

    WriteFileAtomically(SettingsFilePath(startupDir, kSettingsFileName),
                        EncodeSettingsFile(program.settings, program.header, stored));
    WriteFileAtomically(SettingsFilePath(startupDir, kPathsFileName), EncodePathsFile(stored));
    SaveOptions(program);

    if (!replaced.empty()) {
        std::string text = "These Setup|Paths entries are too long to be kept in IW.PTH:\r\n";
        for (int slot : replaced) {
            text += std::string(SlotLabel(slot)) + ": " + program.paths.slot(slot) + "\r\n";
        }
        text += "The next start uses their defaults instead.";
        program.ports.prompter.tell(text);
    }
}

} // namespace iw
