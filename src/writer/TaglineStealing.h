#pragma once
// Taking other people's taglines into iw.tag: automatically, from the tagline line near the end
// of a message just shown, or from the text the user marked in the editor (the Steal button).
// Either way the text may be edited in the "Stealing Tagline..." dialog, then becomes the
// current tagline and, unless iw.tag holds it already, is appended to iw.tag.

#include "program/Dialogs.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kNothingToSteal = "Nothing to steal!";
inline constexpr std::string_view kNothingMarkedToSteal = "Nothing marked to steal!";
inline constexpr std::string_view kStealCaption = "Stealing Tagline...";
inline constexpr std::string_view kStealRemark = "You may edit.";
inline constexpr std::string_view kStopStealingBox = "stop stealing!";
inline constexpr std::string_view kStopAskingBox = "stop asking!";

/// The most characters of a stolen text, and of the text the dialog leaves.
inline constexpr std::size_t kStolenTextLimit = 255;
inline constexpr std::size_t kStealDialogLimit = 249;

/// The tagline of a message's text (CR LF lines), as the automatic steal finds it: the lines are
/// scanned from the last up to the second (the first is never looked at); a line's first marker
/// is its first 0xFE, else its first "*", else its first ":". The lowest marked line (the
/// board's origin line) is passed over; in the next marked line up, the text after the
/// character that follows a second marker (looked for after the first in the same order) is the
/// tagline, cut to 255 characters. Empty when that line has no second marker or there is no such
/// line.
std::string FindStolenTagline(std::string_view text);

/// The last step of showing a message, unless StopStealing is on: the tagline of the message
/// area's text, when there is one, through the dialog (unless StopAsking is on) into the
/// tagline and iw.tag. An emptied field is told "Nothing to steal!".
void StealTagline(Program& program);

/// Button 509: the text marked in the editor (cut to 255 characters), always through the
/// dialog, into the tagline and, when not empty, iw.tag. Nothing marked: "Nothing marked to
/// steal!".
void StealMarkedText(Program& program);

/// Makes `text` the tagline and appends it as one line to iw.tag, unless iw.tag holds that very
/// line already (so showing one message again and again does not grow the file). Without an
/// iw.tag the file is made with the default taglines first. A text holding a byte a message
/// cannot carry (the line end 0xE3, a zero byte) is refused with the reason: nothing changes.
/// Throws FatalFileError.
void TakeStolenTagline(Program& program, const std::string& text);

/// One opening of the "Stealing Tagline..." dialog: the text (editable), and the two boxes,
/// ticked as StopStealing and StopAsking are on.
class StealTagModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::steal_tagline; }
    StealTagModel(Program& program, std::string text);

    std::string text;
    bool stopStealing;
    bool stopAsking;

    /// OK: the text is cut to 249 characters, and the boxes go into StopStealing and StopAsking.
    void ok();
    bool accepted() const { return accepted_; }

private:
    Program& program_;
    bool accepted_ = false;
};

} // namespace iw
