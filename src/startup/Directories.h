#pragma once
// The working directories: making the missing ones, and finding out what they hold.

namespace iw {

struct Program;

/// Makes the QWK, REP, WORK and BACKUPS directories of the paths record, in this order, where
/// no entry of that path exists. The DATABASE directory is never made: no operation uses it.
/// Throws FatalFileError when a directory cannot be made.
void CreateDirectories(Program& program);

/// Sets the four presence flags of the run state from what the directories hold now:
/// InboxPresent, a file "control.dat" in WORK; PacketsWaiting, an entry "*.?w?" in QWK;
/// ReplyPacketWaiting, an entry "*.re?" in REP; OutboxPresent, an entry "*.msg" in WORK.
/// Names are matched without regard to case; a missing directory holds nothing.
void ScanDirectories(Program& program);

} // namespace iw
