#pragma once
// Defaults, loading and saving of the settings record and the paths record (iw.cfg and iw.pth
// in the start-up directory; their layouts are in SettingsFile.h).

#include "platform/MainWindowPort.h"
#include "program/SettingsRecord.h"

#include <string>
#include <string_view>

namespace iw {

struct Program;

/// The title the main window carries from set-up on.
inline constexpr std::string_view kWindowTitle = "Inkwagon v" IW_VERSION_TEXT;

/// The message shown before an iw.cfg of the wrong size is deleted.
inline constexpr std::string_view kWrongSettingsFileMessage =
    "This new version of Inkwagon requires a new IW.CFG file.\r\n"
    "I must delete the old one, it is no longer of use.\r\n"
    "Your Setup|Paths information is seperate and will not be changed.";

/// `dir` + "/" + `name`, without doubling the separator when `dir` already ends with one (the
/// root directory).
std::string JoinPath(std::string_view dir, std::string_view name);

/// The paths record's defaults for a start-up directory: the directories QWK, REP, WORK,
/// BACKUPS and DATABASE and the log file IW.LOG in it, and the commands "PKZIP", "PKUNZIP",
/// "TELIX" and "NOTEPAD useredit.txt".
Paths DefaultPathsFor(std::string_view startupDir);

/// Sets the ten paths to their defaults for the program's StartupDir (set-up and the Defaults
/// button of Setup Paths).
void DefaultPaths(Program& program);

/// The window's rectangle before any iw.cfg: 0, 0, 640, 480 on a 640-pixel-wide screen, else
/// 40, (height - 520) / 2, 720, 520.
WindowRect DefaultWindowRect(ScreenSize screen);

/// Puts the default rectangle for the program's screen into the settings record.
void SetDefaultWindowRect(Program& program);

/// The window fields follow the main window: a new client size W x H (restored or maximised)
/// gives WindowWidth W + 8 and WindowHeight H + 46; a move (neither minimised nor maximised)
/// gives the new left and top edges.
void TakeClientSize(SettingsRecord& settings, int clientWidth, int clientHeight);
void TakeWindowMove(SettingsRecord& settings, int left, int top);

/// Set-up: StartupDir from the current directory, every default, then iw.cfg over the settings
/// record, the colours in use from it, the window moved to its rectangle and titled, then iw.pth
/// over the paths. A damaged iw.cfg (not 26 whole records) is deleted after telling the user; an
/// iw.cfg or iw.pth that is not an ordinary file (a pipe, a link to a device) is not read and the
/// user is told so and what it would have given stays as it was; an
/// iw.pth cut short keeps the paths it still holds and tells which others were not read. Reads
/// files by full path and never changes the process's current directory. An input/output
/// failure on a file that exists throws FatalFileError.
void LoadSettings(Program& program);

/// Exit only, after the window rectangle has been stored: writes iw.cfg, then iw.pth, each
/// replaced as a whole so that a crash leaves the old file. Throws FatalFileError.
void SaveSettings(Program& program);

} // namespace iw
