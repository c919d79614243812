#pragma once
// The reply packet and the exit steps. The reply packet is REP/<BBSID>.REP, an archive holding
// the reply file (store/ReplyFiles.h). Making the packet never moves or empties the reply file.

#include "store/ReplyFiles.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace iw {

struct Program;

/// The archiver could not be started.
inline constexpr std::string_view kArchiverFailedMessage = "PKZip failed!";
/// The question of the exit steps.
inline constexpr std::string_view kExportQuestion =
    "The OUTBOX contains messages.\r\nExport them to a reply packet?";
/// Save REP with no message in the current board's OUTBOX.
inline constexpr std::string_view kNothingToSendMessage =
    "The OUTBOX holds no messages, so there is no reply packet to make.";

/// Makes the reply packet from the reply file without waiting for it to be done: with the default
/// archiver command (one naming PKZIP) the built-in archive layer writes REP/<BBSID>.REP, a ZIP
/// holding <BBSID>.MSG at its root; any other command is an outside program, started without a
/// shell with the packet's and the reply file's paths as two whole arguments after its own
/// words, and not waited for. A program that cannot be started is told with "PKZip failed!", a
/// failure of the built-in layer with its reason; no command is started without usable names
/// (the user is told why). Returns whether the packet was made (or its program started).
bool ExportReplyPacket(Program& program);

/// The exit steps, run once the settings are saved: ScanDirectories; when some "*.msg" is in the
/// WORK directory, asks kExportQuestion (Yes/No), and on Yes ExportReplyPacket.
void RunExitSteps(Program& program);

/// Menu "&Save REP...": makes the reply packet at once, as ExportReplyPacket does, but waits for
/// an outside archiver to end, then tells where the packet is. With no message in the current
/// board's OUTBOX it says so (kNothingToSendMessage) and makes nothing.
void SaveReplyPacket(Program& program);

} // namespace iw
