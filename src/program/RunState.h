#pragma once
// The run state: what the program knows about this run, held in memory and never saved.

#include <cstdint>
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
    int32_t LastConferenceIndex = 0;
    int32_t CurrentConference = 0;
    /// The current conference's name text (its name-table entry, at most 25 characters), as the
    /// header strip shows it and the conference list is kept in step with.
    std::string CurrentConferenceName;
    /// The `number` field of the message that the reply in the editor answers, as the current
    /// header held it when QuoteReply built the reply; empty while the editor holds no reply (after
    /// NewMessage, and whenever a message is shown). A send carries it in the record's reference.
    std::string RepliedNumber;
    int32_t SoundConference = 0;
    std::string ReplyFileName;   ///< <BBSID>.MSG, empty until a control file was read
    std::string ReplyPacketName; ///< <BBSID>.REP
    /// Why the board id of the control file read last cannot name the reply files, in plain
    /// words ("the board id holds a \"/\"..."); empty when it can or when none was read. While it
    /// is set, ReplyFileName and ReplyPacketName are empty and replies cannot be sent.
    std::string UnusableBbsIdReason;
    bool CollectNames = true;
    int32_t DatabaseListIndex = 0;
    bool HasPcbCodes = false;
    bool HasAnsiCodes = false;
};

} // namespace iw
