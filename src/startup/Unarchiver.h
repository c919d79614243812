#pragma once
// Unpacking a packet into the WORK directory, and the menu command that opens one.

#include <filesystem>

namespace iw {

struct Program;

/// Unpacks `packet` into the WORK directory: with the default unarchiver command ("PKUNZIP")
/// through the built-in archive layer, else with the command as an outside program, started
/// without a shell with the packet and the WORK directory as its last two arguments, and waited
/// for.
///
/// A packet counts as unpacked only when it brought both MESSAGES.DAT and CONTROL.DAT. Until
/// then the previous packet's files stay as they were; once it has, they are replaced: the
/// previous packet's files (CONTROL.DAT, MESSAGES.DAT, *.NDX, DOOR.ID, the welcome, new files
/// and goodbye screens and the bulletins, names matched without regard to case) are removed,
/// and the new packet's files take their place. The OUTBOX files (*.MSG) in WORK are never
/// touched. Gives false, after telling the user why in plain words, when the packet could not
/// be unpacked. Throws FatalFileError when a file in WORK cannot be removed or moved.
bool RunUnarchiver(Program& program, const std::filesystem::path& packet);

/// Removes the hidden folders that an unpack ended by a kill or a crash left in the WORK
/// directory (each up to the size of a whole packet); those of an unpack still running in
/// another Inkwagon stay. A folder that cannot be removed is left for the next start.
void RemoveStaleUnpackFolders(Program& program);

/// Menu command 101 "&Open QWK...": the packet manager; when a packet was chosen and unpacked,
/// the message lists are cleared, the INBOX becomes the current database, the welcome screen,
/// the control file and the packet information are shown, and the first message when there is
/// one.
void OpenPacket(Program& program);

} // namespace iw
