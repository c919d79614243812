#pragma once
// The packet's control file: packet information, conference tables and the board's id.

namespace iw {

struct Program;

/// Reads control.dat of the WORK directory, makes the reply file names, and loads the current
/// database.
void ReadPacketControl(Program& program);

/// The Mail Packet Info box.
void ShowPacketInfo(Program& program);

} // namespace iw
