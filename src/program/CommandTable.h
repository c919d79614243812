#pragma once
// How the main window's commands reach their operations: one row per menu command or control,
// naming the operation it runs (or that it is not built yet, and so greyed). The main window
// looks its commands up here and has no switch of its own; the rows themselves are
// startup/CommandTable.cpp, the one place that sees every subsystem.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace iw {

struct Program;

/// Menu command numbers and control numbers are apart (menu command 501 is not button 501).
enum class CommandSource { menu, control };

/// What the window itself does for a command, after its operation when it has one.
enum class WindowStep { none, close, cut, copy, paste, undo, select_all };

/// What an operation asks of the window when it has run.
enum class CommandOutcome { stay, close_window };

using CommandOperation = CommandOutcome (*)(Program& program, int number);
/// Why a command that is built cannot run on this desktop (a program it starts is not installed):
/// the text for its greyed item's tooltip. No value when it can run.
using CommandMissing = std::optional<std::string> (*)(const Program& program, int number);

/// The name a row gives for a command whose operation is not built yet.
inline constexpr std::string_view kNotBuiltYet = "not built yet";

struct CommandBinding {
    CommandSource source;
    int number;
    /// The operation's name ("OpenPacket"), or kNotBuiltYet.
    std::string_view operation;
    /// Runs the operation with the program; none for a window step alone or a command not built.
    CommandOperation run = nullptr;
    WindowStep window = WindowStep::none;
    /// Asked once when the window gets its program; none for a command that can always run.
    CommandMissing missing = nullptr;

    /// Whether the command does something (otherwise it is greyed).
    bool built() const { return run != nullptr || window != WindowStep::none; }
    /// Whether it can run without a program bound to the window (a window step alone).
    bool needsProgram() const { return run != nullptr; }
};

using CommandTable = std::span<const CommandBinding>;

/// The row of `number` from `source`; nullptr when the table has none.
inline const CommandBinding* FindCommand(CommandTable table, CommandSource source, int number)
{
    for (const CommandBinding& row : table) {
        if (row.source == source && row.number == number) {
            return &row;
        }
    }
    return nullptr;
}

/// Adapts an operation of the usual form (it takes the program and reports to the user itself)
/// to a row.
template <void (*Operation)(Program&)>
CommandOutcome Run(Program& program, int /*number*/)
{
    Operation(program);
    return CommandOutcome::stay;
}

/// Adapts an operation that needs the command number (one operation behind several commands).
template <void (*Operation)(Program&, int)>
CommandOutcome RunWithNumber(Program& program, int number)
{
    Operation(program, number);
    return CommandOutcome::stay;
}

} // namespace iw
