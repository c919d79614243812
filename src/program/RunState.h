#pragma once
// The run state: what the program knows about this run, held in memory and never saved.

#include "program/BbsId.h"

#include <cstdint>
#include <optional>
#include <string>

namespace iw {

enum class ReadingListKind : int { all = 0, personal = 1, to_all = 2 };

struct RunState {
    bool AlreadyRunning = false;

    // Results of the last ScanDirectories.
    bool InboxPresent = false;
    bool PacketsWaiting = false;
    bool ReplyPacketWaiting = false;
    bool OutboxPresent = false;

    ReadingListKind ReadingList = ReadingListKind::personal;
    bool ColorView = true;
    int32_t MessageCount = 0;
    int32_t PersonalCount = 0;
    int32_t ToAllCount = 0;
    /// The records the last load left out of the lists: by the twit filter, by the mail router.
    int32_t TwitsLeftOut = 0;
    int32_t RoutedLeftOut = 0;
    int32_t LastConferenceIndex = 0;
    /// The conference of the message shown (or of the one being sent), by its number: its name
    /// is looked up in the conference tables wherever it is shown.
    int32_t CurrentConference = 0;
    /// The `number` field of the message that the reply in the editor answers, as the current
    /// header held it when QuoteReply built the reply; empty while the editor holds no reply (after
    /// NewMessage, and whenever a message is shown). A send carries it in the record's reference.
    std::string RepliedNumber;
    int32_t SoundConference = 0;
    /// The board id of the control file read in this run, which names the reply files
    /// (ReplyFileName, ReplyPacketName), or why it cannot; none until a control file was read.
    std::optional<BbsIdReading> BoardId;
    /// The user's name as the control file read in this run gives it, up to the 25 characters of
    /// a header field (PacketInfo keeps only 20); empty until one was read. See Program::userName.
    std::string UserName;
    bool CollectNames = true;
    /// The last answer the conference dialog's "Range" took, shown in its "Conf Range" field.
    std::string LastConferenceRange;
    int32_t DatabaseListIndex = 0;
    bool HasPcbCodes = false;
    bool HasAnsiCodes = false;
    /// The other colour codes of current boards the text shown holds: Synchronet Ctrl-A, WWIV
    /// heart and Renegade pipe codes (reader/ColorCodes.h).
    bool HasCtrlACodes = false;
    bool HasHeartCodes = false;
    bool HasPipeCodes = false;
    /// The message area holds a UTF-8 message, decoded: its characters are Unicode ones.
    bool ShownUnicode = false;
    /// The first row the colour view shows (0 the top); a new text starts at the top.
    int32_t ViewTop = 0;
};

} // namespace iw
