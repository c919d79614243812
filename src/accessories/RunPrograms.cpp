#include "accessories/RunPrograms.h"

#include "platform/CommandLine.h"
#include "platform/ProgramRunner.h"
#include "program/Program.h"
#include "writer/ReplyEditor.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <system_error>

namespace iw {

namespace {

constexpr std::string_view kTerminalEmulator = "x-terminal-emulator";
constexpr std::string_view kOpener = "xdg-open";

bool HasCategory(const DesktopEntry& entry, std::string_view category)
{
    return std::find(entry.categories.begin(), entry.categories.end(), category) != entry.categories.end();
}

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// The first installed entry that `wanted` accepts, started with `files`; a terminal program in
/// the desktop's terminal.
std::vector<std::string> FirstEntry(const DesktopSearch& search, const std::vector<std::string>& files,
                                    bool (*wanted)(const DesktopEntry&))
{
    const bool haveTerminal = search.findProgram(kTerminalEmulator).has_value();
    for (const DesktopEntry& entry : search.installedEntries()) {
        if (!wanted(entry) || (entry.terminal && !haveTerminal)) {
            continue;
        }
        std::vector<std::string> args = ExecArguments(entry.exec, files);
        if (args.empty()) {
            continue;
        }
        if (entry.terminal) {
            args.insert(args.begin(), { std::string(kTerminalEmulator), "-e" });
        }
        return args;
    }
    return {};
}

std::vector<std::string> WithFiles(std::vector<std::string> words, const std::vector<std::string>& files)
{
    words.insert(words.end(), files.begin(), files.end());
    return words;
}

std::vector<std::string> TextEditor(const DesktopSearch& search, const std::vector<std::string>& files)
{
    // The user's own choice first: $VISUAL, then $EDITOR, in the desktop's terminal.
    if (search.findProgram(kTerminalEmulator)) {
        for (const std::string& chosen : { search.visual, search.editor }) {
            const std::vector<std::string> words = SplitCommandText(chosen);
            if (!words.empty() && search.findProgram(words.front())) {
                return WithFiles(WithFiles({ std::string(kTerminalEmulator), "-e" }, words), files);
            }
        }
    }
    if (std::vector<std::string> args =
            FirstEntry(search, files, [](const DesktopEntry& e) { return HasCategory(e, "TextEditor"); });
        !args.empty()) {
        return args;
    }
    if (!files.empty() && search.findProgram(kOpener)) {
        return WithFiles({ std::string(kOpener) }, files);
    }
    return {};
}

const AccessoryCommand* FindAccessory(int number)
{
    for (const AccessoryCommand& command : kAccessoryCommands) {
        if (command.number == number) {
            return &command;
        }
    }
    return nullptr;
}

std::vector<std::string> AccessoryArguments(const Program& program, DesktopJob job)
{
    std::vector<std::string> files;
    if (job == DesktopJob::file_manager) {
        files.push_back(program.startupDir().string());
    }
    return DesktopCommandFor(job, program.desktop, files);
}

/// A program started, or why not (an empty reason when it started), with the watch on it when
/// one was asked for.
struct Started {
    std::string reason;
    std::unique_ptr<ProgramWatch> watch;
};

/// Starts `args` in the start-up directory, watched when `watched`.
Started Start(Program& program, const std::vector<std::string>& args, std::string_view shownName,
              bool watched)
{
    ProgramRequest request;
    request.arguments = args;
    request.workingDirectory = program.startupDir();
    WatchedStart start;
    if (watched) {
        start = program.ports.runner.startWatched(request);
    } else {
        start.result = program.ports.runner.start(request);
    }
    if (!start.result.started()) {
        return { DescribeProgramResult(start.result, shownName), nullptr };
    }
    return { std::string(), std::move(start.watch) };
}

/// RunProgram's start, with a watch on the program when `watched`.
Started StartCommandLine(Program& program, std::string_view commandLine, bool watched)
{
    std::vector<std::string> words = SplitCommandText(commandLine);
    if (words.empty()) {
        return { "The command is empty.", nullptr };
    }
    const std::string shownName = words.front();
    if (SameLetters(words.front(), kNotepadName)) {
        const std::vector<std::string> files(words.begin() + 1, words.end());
        words = DesktopCommandFor(DesktopJob::text_editor, program.desktop, files);
        if (words.empty()) {
            return {
                "This desktop has no text editor to stand for " + std::string(kNotepadName) +
                    ": install one (such as gnome-text-editor), or set an editor command in Setup > Paths.",
                nullptr
            };
        }
    }
    Started started = Start(program, words, shownName, watched);
    if (!started.reason.empty() && words.front() == shownName) {
        started.reason += " Change the command in Setup > Paths.";
    }
    return started;
}

/// What shows that the exchange file was saved again: its time and size. A save of the same
/// size within one tick of the file system's clock goes unseen, and the box then waits for OK.
struct FileStamp {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::filesystem::path& file)
{
    std::error_code error;
    FileStamp stamp;
    stamp.written = std::filesystem::last_write_time(file, error);
    if (!error) {
        stamp.size = std::filesystem::file_size(file, error);
    }
    return error ? std::nullopt : std::optional<FileStamp>(stamp);
}

} // namespace

std::vector<std::string> DesktopCommandFor(DesktopJob job, const DesktopSearch& search,
                                           const std::vector<std::string>& files)
{
    switch (job) {
    case DesktopJob::calendar:
        return FirstEntry(search, files, [](const DesktopEntry& e) { return HasCategory(e, "Calendar"); });
    case DesktopJob::file_manager:
        if (search.findProgram(kOpener) && !files.empty()) {
            return WithFiles({ std::string(kOpener) }, files);
        }
        return FirstEntry(search, files, [](const DesktopEntry& e) { return HasCategory(e, "FileManager"); });
    case DesktopJob::program_manager:
        return FirstEntry(search, files,
                          [](const DesktopEntry& e) { return HasCategory(e, "PackageManager"); });
    case DesktopJob::text_editor:
        return TextEditor(search, files);
    case DesktopJob::calculator:
        return FirstEntry(search, files, [](const DesktopEntry& e) { return HasCategory(e, "Calculator"); });
    case DesktopJob::task_manager:
        if (std::vector<std::string> args = FirstEntry(
                search, files,
                [](const DesktopEntry& e) { return HasCategory(e, "System") && HasCategory(e, "Monitor"); });
            !args.empty()) {
            return args;
        }
        if (search.findProgram(kTerminalEmulator) && search.findProgram("top")) {
            return { std::string(kTerminalEmulator), "-e", "top" };
        }
        return {};
    case DesktopJob::control_panel:
        // The settings programs of the common desktops by name: many single settings panels
        // carry the Settings category too.
        for (const std::string_view name :
             { "gnome-control-center", "systemsettings", "xfce4-settings-manager", "mate-control-center",
               "cinnamon-settings", "lxqt-config" }) {
            if (search.findProgram(name)) {
                return WithFiles({ std::string(name) }, files);
            }
        }
        return FirstEntry(search, files,
                          [](const DesktopEntry& e) { return HasCategory(e, "DesktopSettings"); });
    }
    return {};
}

std::string RunProgram(Program& program, std::string_view commandLine)
{
    return StartCommandLine(program, commandLine, false).reason;
}

void RunAccessory(Program& program, int number)
{
    const AccessoryCommand* command = FindAccessory(number);
    if (command == nullptr) {
        return;
    }
    const std::vector<std::string> args = AccessoryArguments(program, command->job);
    const std::string reason = args.empty() ? "Install " + std::string(command->install) + "."
                                            : Start(program, args, args.front(), false).reason;
    if (!reason.empty()) {
        program.ports.prompter.tell(std::string(command->failure) + "\r\n" + reason);
    }
}

std::optional<std::string> AccessoryMissing(const Program& program, int number)
{
    const AccessoryCommand* command = FindAccessory(number);
    if (command == nullptr || !AccessoryArguments(program, command->job).empty()) {
        return std::nullopt;
    }
    return "Not on this desktop: install " + std::string(command->install) + ".";
}

void RunUserTelecom(Program& program)
{
    if (const std::string reason = RunProgram(program, program.paths.TerminalCommand); !reason.empty()) {
        program.ports.prompter.tell(std::string(kUserTelecomFailed) + "\r\n" + reason);
    }
}

void RunUserEditor(Program& program)
{
    const std::filesystem::path file = program.startupDir() / kUserEditFile;
    if (!ExportTextFile(program, file)) {
        return; // told; the message area keeps its text
    }
    const std::optional<FileStamp> exported = StampOf(file);
    const Started editor = StartCommandLine(program, program.paths.EditorCommand, true);
    if (!editor.reason.empty()) {
        program.ports.prompter.tell(std::string(kUserEditorFailed) + "\r\n" + editor.reason);
    } else if (editor.watch) {
        // The box closes by itself once the program started has ended normally and the file
        // has been saved since it was written: the editor itself ran and is done. A launcher
        // that hands the file to another program (xdg-open, an editor's running instance, a
        // terminal's client) ends before anything is saved, and an editor left without saving
        // leaves nothing new to read: then the box waits for OK as always, so that it never
        // closes while the user may still be editing.
        bool watching = true;
        program.ports.prompter.tellUntil(kEditorWaitText, [&] {
            if (!watching) {
                return false;
            }
            const std::optional<ProgramResult> end = editor.watch->ended();
            if (!end) {
                return false;
            }
            watching = false;
            return end->succeeded() && StampOf(file) != exported;
        });
    } else {
        program.ports.prompter.tell(kEditorWaitText);
    }

    // Read back what the editor saved, in place of the area's text; when it cannot be read the
    // old text goes back in.
    MessageArea& area = program.ports.messageArea;
    const std::string before = area.text();
    area.setShown(false);
    area.setText("");
    if (!ImportTextFile(program, file)) {
        area.setText(before);
    }
}

} // namespace iw
