#pragma once
// The packet's control file: packet information, conference tables and the board's id.
//
// CONTROL.DAT is outside input. Its lines end with CR LF, LF or CR (a last line without an end
// is taken too; a Ctrl-Z ends the text as it ends a DOS text file):
//   1-7  BBS name, location, data number, sysop, packet id ("<number>,<BBS id>"), creation,
//        user name: the first seven packet info texts, each its first 20 characters unchanged
//   8-9  not kept
//   10   messages: the eighth text
//   11   the number of conferences less one (-1 to 32767); the ninth text is its decimal text
//   then a number line and a name line per conference: the conference tables;
//   then the names of the welcome, news and goodbye files (each line without its blanks).
// A file that ends before a text line gives empty texts. Damage (no number where line 11
// should hold one, a number out of range, conference lines missing) keeps what was read before
// it, leaves the conferences read so far, and is told to the user in plain words.

#include "program/BbsId.h"
#include "program/ConferenceTables.h"
#include "program/PacketScreens.h"
#include "program/SettingsRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace iw {

struct Program;

/// The start of the message that reports a damaged control file; the damage follows in plain
/// words.
inline constexpr std::string_view kDamagedControlFile = "The packet's control file is damaged: ";

/// What a control file gives.
/// Enough for every conference line the file can name (32768 pairs of 255 characters and their
/// line ends) with the first lines and the screens; a longer file is refused.
inline constexpr size_t kMaxControlFileBytes = size_t { 32 } << 20;

struct ControlFileContents {
    /// The nine texts; "Conferences" is the decimal text of lastConferenceIndex.
    PacketInfoTexts info;
    /// Line 5, the packet id, as far as a long line is read: the board id is taken from it whole.
    std::string packetIdLine;
    /// Line 7, the user's name, as far as a header field holds it (25 characters): the name that
    /// personal mail is found by and replies are sent from.
    std::string userName;
    /// Conferences in the tables less one: -1 when there are none. Always the tables' size - 1,
    /// also when the file names more conferences than it holds.
    int32_t lastConferenceIndex = -1;
    ConferenceTables conferences;
    /// The screens named after the conference list; all empty when the file names none, or
    /// when it is damaged before them.
    PacketScreens screens;
    /// Empty for a whole file; otherwise what was wrong, in plain words ("line 11 should hold
    /// the number of conferences.").
    std::string damage;
};

/// Reads the bytes of a control file. Never fails: damage is described in the result.
ControlFileContents ParseControlFile(std::string_view bytes);

/// Reads the control file of the WORK directory (FindControlFile, store/PacketFiles.h) into the settings'
/// PacketInfo, LastConferenceIndex, the conference tables and the screens' names, and tells the
/// user of damage. No such file: nothing changes and nothing is shown. A file that is not an
/// ordinary one, or larger than 32 MB, is not read: the user is told so and nothing changes.
/// Throws FatalFileError when the file exists but cannot be read.
void ReadControlFile(Program& program);

/// Only the screens' names of the control file in WORK (all empty without one), for the
/// welcome screen that start-up and opening a packet show before ReadControlFile runs. Tells
/// nothing: ReadControlFile, which follows, tells of damage. Throws FatalFileError when the
/// file exists but cannot be read.
void ReadScreenNames(Program& program);

/// ReadControlFile; then, when the BBS name is not empty, the board id of its packet id line
/// (RunState::BoardId: the id that names the reply files, or why it cannot), LoadCurrentDatabase,
/// SoundConference := CurrentConference, and SelectCurrentDatabase.
void ReadPacketControl(Program& program);

/// Plays "fatman.wav" and shows the Mail Packet Info box.
void ShowPacketInfo(Program& program);

} // namespace iw
