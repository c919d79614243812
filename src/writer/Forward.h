#pragma once
// Forwarding the message shown: a new message, written in the editor and sent as any other,
// that carries the shown message's text under a few lines naming where it came from.

#include <cstddef>
#include <string>
#include <string_view>

namespace iw {

struct CurrentHeader;
struct MessageExtras;
struct Program;

inline constexpr std::string_view kNothingToForward = "There is no message shown to forward.";
inline constexpr std::string_view kForwardTooLong =
    "This message is too long to be forwarded: with the lines that name its author it would not "
    "fit in the editor.";
inline constexpr std::string_view kForwardedLine = "Forwarded message";

/// The subject of a forward: "Fwd: " and `subject`, unless it already begins with "Fwd:"
/// (letters compared without regard to case), cut to `width` bytes.
std::string ForwardSubject(std::string_view subject, std::size_t width);

/// The editor text of a forward: "Forwarded message", the original From, To, Subject, date and
/// conference (`conferenceName`) one a line, an empty line, then `text` (the shown lines, each
/// ended by CR LF) unchanged. The names are the whole ones of `extras` where they continue the
/// header's fields (as the header strip shows them), as code page 437 bytes.
std::string ForwardText(const CurrentHeader& header, const MessageExtras& extras,
                        std::string_view conferenceName, std::string_view text);

/// Menu Messages "&Foward..." (408). Reads the message shown again from its database (whatever
/// the editor holds now) and fills the editor with ForwardText, in the edit view with the caret
/// at the top, addressed as a new message: to ALL and from the user, its subject ForwardSubject
/// of the original's (the whole one, up to the long field's width, for a board that reads long
/// fields), no message answered. The Send button then sends it as any new message. When the
/// editor holds something other than the message shown, "Clear edit box?" is asked first and No
/// changes nothing. The original record is only read. With no message shown the user is told
/// kNothingToForward; a message that would not fit in the editor, kForwardTooLong.
void ForwardMessage(Program& program);

} // namespace iw
