#pragma once
// The Run menu: other programs started beside the reader, never through a shell. The seven
// accessories of the menu are the desktop's own programs for the same jobs, found through the
// freedesktop conventions; the terminal and the editor are the user's commands of the paths
// record. The editor edits the message area through the exchange file useredit.txt.

#include "platform/DesktopPrograms.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kUserEditFile = "useredit.txt";
inline constexpr std::string_view kEditorWaitText = "When editor finishes click on OK";
inline constexpr std::string_view kUserEditorFailed = "User editor failed";
inline constexpr std::string_view kUserTelecomFailed = "User telecom failed";
/// The program name of the default editor command, which stands for the desktop's text editor.
inline constexpr std::string_view kNotepadName = "NOTEPAD";

enum class DesktopJob {
    calendar,
    file_manager,
    program_manager,
    text_editor,
    calculator,
    task_manager,
    control_panel
};

/// One accessory of the Run menu: its command, the failure message, the job it stands for and
/// what to install when the desktop has no program for it.
struct AccessoryCommand {
    int number;
    std::string_view failure;
    DesktopJob job;
    std::string_view install;
};

inline constexpr AccessoryCommand kAccessoryCommands[] = {
    { 801, "Calendar failed", DesktopJob::calendar, "a calendar program, such as gnome-calendar" },
    { 802, "File Manager failed", DesktopJob::file_manager,
      "xdg-utils and a file manager, such as nautilus" },
    { 803, "Program Manager failed", DesktopJob::program_manager,
      "a software centre, such as gnome-software" },
    { 804, "Notepad failed", DesktopJob::text_editor, "a text editor, such as gnome-text-editor" },
    { 805, "Calculator failed", DesktopJob::calculator, "a calculator, such as gnome-calculator" },
    { 806, "Task Manager failed", DesktopJob::task_manager,
      "a system monitor, such as gnome-system-monitor" },
    { 807, "Control Panel failed", DesktopJob::control_panel,
      "the desktop's settings program, such as gnome-control-center" },
};

/// The argument vector that does `job` on this desktop with `files` (the folder for the file
/// manager, the files for the text editor); empty when the desktop has no program for it.
std::vector<std::string> DesktopCommandFor(DesktopJob job, const DesktopSearch& search,
                                           const std::vector<std::string>& files);

/// Starts the command line `commandLine` (split into words with quotes honoured, no shell) in
/// the start-up directory and returns at once. A first word NOTEPAD is the desktop's text
/// editor with the other words as its files. Gives an empty text when it started, else the
/// plain reason (the program not found, naming the setting to change).
std::string RunProgram(Program& program, std::string_view commandLine);

/// Commands 801 to 807: the desktop's program for the accessory's job, or its failure message.
void RunAccessory(Program& program, int number);
/// Why command `number` (801 to 807) cannot run here, for its greyed menu item: what to install.
/// No value when it can.
std::optional<std::string> AccessoryMissing(const Program& program, int number);

/// Command 810: the user's terminal command.
void RunUserTelecom(Program& program);

/// Command 811: the message area's text goes to useredit.txt in the start-up directory, the
/// editor command starts, and after the box "When editor finishes click on OK" (or "User editor
/// failed") the file is read back into the message area and shown. The box also closes by
/// itself when the program started ends normally after saving the file; one that ends with
/// the file as it was written (a launcher handing it on, an editor left without saving) leaves
/// the box to the user's OK. When the file cannot be written or read, the user is told and the
/// message area keeps its text.
void RunUserEditor(Program& program);

} // namespace iw
