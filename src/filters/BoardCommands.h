#pragma once
// How a board takes add and drop requests for its conferences, as its packet tells, and the
// writing of those requests into the reply packet.
//
// Two forms are known. A packet whose DOOR.ID names a CONTROLNAME and lists CONTROLTYPE = ADD
// (or DROP) takes a message To that name with the subject ADD (or DROP) in the conference
// concerned. A packet that came with TOREADER.EXT (QWKE) takes the lines "AREA <n> a" (add) and
// "AREA <n> D" (drop) in a TODOOR.EXT beside the reply file in the reply packet. TOREADER.EXT's
// own "AREA <n> <flags>" lines tell which conferences the board sends: flag a (all messages)
// or p (personal only).

#include "program/MessageExtras.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kDoorIdFile = "DOOR.ID";
/// The file of QWKE requests that goes into the reply packet beside <BBSID>.MSG.
inline constexpr std::string_view kToDoorFile = "TODOOR.EXT";

struct BoardCommandForms {
    /// DOOR.ID's CONTROLNAME, empty when it names none.
    std::string ControlName;
    bool TakesAdd = false;  ///< DOOR.ID lists CONTROLTYPE = ADD
    bool TakesDrop = false; ///< DOOR.ID lists CONTROLTYPE = DROP
    /// The packet came with TOREADER.EXT.
    bool Qwke = false;
    /// TOREADER.EXT's AREA lines: each conference's flags.
    std::map<int32_t, std::string> AreaFlags;
};

/// Reads DOOR.ID's "KEY = value" lines (blanks around "=" optional, keys without regard to
/// case) into `forms`.
void ParseDoorId(std::string_view bytes, BoardCommandForms& forms);
/// Takes the board's TOREADER.EXT (as the load read it into `board`) into `forms`: QWKE, and
/// each conference's flags (of a conference named twice the last line counting; a negative
/// number passed over).
void TakeToReaderAreas(const BoardExtensions& board, BoardCommandForms& forms);
/// The forms the packet in the WORK directory tells: its DOOR.ID (nothing for a file that is
/// missing or not read) and program.board's TOREADER.EXT. Throws FatalFileError.
BoardCommandForms ReadBoardCommandForms(const Program& program);

/// Whether TOREADER.EXT's flags say the board sends the conference: a or p among them.
bool AreaIsSelected(std::string_view flags);

enum class RequestKind { add, drop };

struct ConferenceRequest {
    RequestKind kind = RequestKind::add;
    int32_t conference = 0;
    std::string entry; ///< the conference as the dialog lists it, "Tech - 2"
};

/// How a request is sent to this board: a message to the control name, a TODOOR.EXT line, or
/// not at all. The message form is taken where DOOR.ID offers it for the kind.
enum class RequestForm { none, message, todoor_line };
RequestForm FormOf(const BoardCommandForms& forms, RequestKind kind);

/// The TODOOR.EXT line of a request: "AREA 2 a" or "AREA 2 D".
std::string ToDoorLine(const ConferenceRequest& request);

/// Writes the requests in their forms: each message through the outbox writer (To the control
/// name, from the user, subject and body the command, in the conference concerned), each line
/// added to WORK/TODOOR.EXT (made when missing, together with the reply file, so that the reply
/// packet can carry it). Requests of no form are passed over. A failure is told in plain words.
/// Gives how many requests were written.
int WriteConferenceRequests(Program& program, const BoardCommandForms& forms,
                            const std::vector<ConferenceRequest>& requests);

} // namespace iw
