#pragma once
// The start-up sequence that follows the loading of the settings.

#include <string_view>

namespace iw {

struct Program;

// The texts of the start-up sequence.
inline constexpr std::string_view kNoPacketText = "No .QWK mail packet was loaded.\r\n";
inline constexpr std::string_view kMoveInboxQuestion =
    "Both the INBOX and the QWK dir\r\ncontain files.\r\nMove INBOX messages to backup dir?";
inline constexpr std::string_view kMoveReplyPacketQuestion =
    "The REP dir contains a reply packet.\r\nMove it to the backup dir?";
inline constexpr std::string_view kMoveOutboxQuestion =
    "The OUTBOX contains messages.\r\nMove them to the backup dir?";
/// The folder shown when no packet is unpacked.
inline constexpr std::string_view kTutorialFolder = "Tutorial on Inkwagon";

/// Shows the main window, makes the working directories, looks at what they hold, opens the
/// packet manager when packets wait, loads the first database and shows its first message,
/// fills the database list, reads the control file, loads the word list, picks a tagline,
/// shows the About box and asks whether to move a waiting reply packet and the OUTBOX out of
/// the way. Throws FatalFileError when a directory cannot be made or a file cannot be moved.
void StartupChecks(Program& program);

} // namespace iw
