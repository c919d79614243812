#pragma once
// The user's side of every question the program asks: message boxes, the one-line input box,
// the file boxes and the help box. Core operations ask through this port and never open a
// window themselves; the Qt implementation shows real dialogs, tests answer from a script.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace iw {

/// The caption of every message box, but for the few the conference dialog shows without one.
inline constexpr std::string_view kCaption = "Inkwagon";

enum class Buttons { ok, ok_cancel, yes_no };
enum class Answer { ok, cancel, yes, no };

/// The answer of a box closed without a button (Esc or the window's close): cancel or no, or ok
/// for a box with one button.
inline Answer ClosedBoxAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::ok:
        return Answer::ok;
    case Buttons::ok_cancel:
        return Answer::cancel;
    case Buttons::yes_no:
        return Answer::no;
    }
    return Answer::cancel;
}

/// The five lines of the help box, one per static text.
using HelpLines = std::array<std::string, 5>;

class Prompter {
public:
    virtual ~Prompter() = default;

    /// A modal message box. Texts are UTF-8 and may hold "\r\n" line breaks as the program's
    /// own messages do; the answer is the button pressed (closing the box counts as cancel or no,
    /// or ok for a box with one button).
    virtual Answer message(std::string_view text, std::string_view caption, Buttons buttons) = 0;

    /// The box of tell() (caption "Inkwagon", OK) that also closes by itself, as if OK were
    /// pressed, as soon as `closeNow` gives true; while the box is up it is asked a few times a
    /// second (it must not throw). True when the box closed by itself, false when the user
    /// closed it.
    virtual bool tellUntil(std::string_view text, const std::function<bool()>& closeNow) = 0;

    /// The one-line input box; no value when the user cancels.
    virtual std::optional<std::string> input(std::string_view caption, std::string_view prompt,
                                             std::string_view initial) = 0;

    /// The file-open box, starting in `dir` and showing the names that match the DOS mask
    /// `mask` (such as "*.?W?"), without regard to case. No value when cancelled.
    virtual std::optional<std::filesystem::path>
    openFile(std::string_view caption, const std::filesystem::path& dir, std::string_view mask) = 0;

    /// The file-save box, as openFile.
    virtual std::optional<std::filesystem::path>
    saveFile(std::string_view caption, const std::filesystem::path& dir, std::string_view mask) = 0;

    /// The modal help box "Inkwagon Help" with its five lines.
    virtual void showHelpLines(const HelpLines& lines) = 0;

    // Shorthands for the usual boxes with the caption "Inkwagon".
    void tell(std::string_view text) { message(text, kCaption, Buttons::ok); }
    bool askYesNo(std::string_view text) { return message(text, kCaption, Buttons::yes_no) == Answer::yes; }
    bool askOkCancel(std::string_view text)
    {
        return message(text, kCaption, Buttons::ok_cancel) == Answer::ok;
    }
};

} // namespace iw
