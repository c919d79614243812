#pragma once
// The three painters of the colour view and the header strip: pure functions from the text and
// fields shown to the Paint the main window draws. Lines are the message area's lines as bytes,
// without their CR LF; line k is drawn in row k, and only the first ColorViewRows rows and
// ColorViewColumns columns of the client size are drawn. In every painter a TAB draws nothing
// and moves to the next multiple of 8 columns.

#include "program/CurrentHeader.h"
#include "program/SettingsRecord.h"
#include "reader/Paint.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// The header strip's fixed colours.
inline constexpr Rgb kHeaderBlue { 0, 0, 128 };
inline constexpr Rgb kHeaderWhite { 255, 255, 255 };
inline constexpr Rgb kHeaderYellow { 255, 255, 0 };

/// The palette colour the PCBoard and ANSI painters start each paint with.
inline constexpr uint8_t kStartForeground = 15;

/// The fill under the text of every painter: (0, 67) to (width - 65, height - 24) in `color`,
/// outlined one pixel black.
Fill MessageAreaFill(ClientSize size, PaintColor color);

/// The initials text of the plain painter for a `to` field as stored: "0Z" when it holds "ALL"
/// (exact case); else its first character and the character after its first blank (when
/// there is one). Empty for an empty field.
std::string PlainInitials(std::string_view to);

/// Plain text in the four colours of `colors`: a fill in the background colour; each row in one
/// colour: the tagline colour from a row that begins with "---" (and holds no "----") among the
/// last five rows drawn, and for every row after it; else the quote colour for a row with a ">"
/// before any "<", or holding the initials of `to` (PlainInitials); else the message colour.
Paint PaintPlain(const std::vector<std::string>& lines, ClientSize size, const ColorsInUse& colors,
                 std::string_view to);

/// Text with PCBoard colour codes: "@X" followed by a background and a foreground digit
/// ("0" to "9", "A" to "F" in capitals) sets the colours and is not drawn; another digit leaves
/// its colour as it was. A row stops at the last column. Foreground 15 on background 0 at the
/// start; the colours carry over from row to row.
Paint PaintPcBoard(const std::vector<std::string>& lines, ClientSize size);

/// Text with ANSI escape sequences (ESC "[" parameters final byte): "m" sets the colours
/// (0 or none resets to foreground 15 on background 0; 1 bright, 22 normal, 30-37 and 40-47 the
/// eight colours, 39 and 49 the defaults; 38 and 48 with "5;n" of the 256-colour set or "2;r;g;b"
/// set the foreground or background to the nearest of the sixteen palette colours, their
/// numbers taken with them), "C" moves right by its count (1 when none or 0);
/// every other sequence is passed over. No sequence, nor an ESC that begins none, is drawn,
/// and an unfinished sequence at the end of a line is dropped. The colours carry over from row
/// to row; a whole line is read even where only its first columns are drawn.
Paint PaintAnsi(const std::vector<std::string>& lines, ClientSize size);

/// What the header strip shows of the message in hand.
struct HeaderStripValues {
    const CurrentHeader& header;
    int32_t messageCount = 0;
    int32_t messagePosition = 0;
    int32_t listLength = 0; ///< the length of the list read along
    std::string_view conferenceName;
    /// Where the right-hand column's labels begin (its values 65 further): further right when
    /// whole names and subjects need the room.
    int rightColumn = 300;
};

/// The header strip, `width` being the client width: a dark blue field with the eight labels
/// in white and, when there are messages, the header's fields in yellow, both on dark blue.
Paint PaintHeader(const HeaderStripValues& values, int width);

} // namespace iw
