#pragma once
// The main window's own small commands, apart from the edit control's cut, copy and paste: the
// Exit button's question, the help index and help pages, the About box and the Setup Sounds
// dialog.

#include "platform/Prompter.h"

#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kExitQuestion = "Send the Inkwagon on his way?";

/// The five lines of the help index.
inline const HelpLines kHelpIndexLines {
    "Windows help is not yet available, but will be soon.",
    "Quick new user tip: To quote and reply to a message you see,",
    "click the blue header to go to edit mode. Drag text to be",
    "quoted with mouse. Click on Reply button. Add your new text.",
    "To send message to outbox, click on Send.",
};

/// The Exit button: plays "flame2.wav" and asks "Send the Inkwagon on his way?" (OK and
/// Cancel). True when the user chose OK, and the window is then to close.
bool AskToExit(Program& program);

/// Help, About: the About box.
void ShowAbout(Program& program);

/// Setup, Sounds: the Setup Sounds dialog.
void SetupSounds(Program& program);

/// Help, Index: plays "kaboom.wav" and opens the help box with the new user's tip.
void ShowHelpIndex(Program& program);

inline constexpr std::string_view kWriteFailed = "Write failed";
/// Help, Write Help: the program's help pages (their index page) in the desktop's browser,
/// through xdg-open. "Write failed" when it cannot be started; when the pages are missing the
/// user is told where they were looked for.
void OpenWriteHelp(Program& program);

} // namespace iw
