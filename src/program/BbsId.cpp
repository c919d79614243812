/*
 * Takes the board id out of a packet id entry, checks it, and hands it on as a BbsId or as a
 * message for the user. ReadBbsId runs the extraction, the character and length check, and a
 * comparison with the shortened entry. CurrentBbsId prefers the reading held in the run state and
 * falls back on the entry kept in the settings.
 */
#include "program/BbsId.h"

#include "program/Program.h"

namespace iw {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

BbsIdReading Refused(std::string_view reason)
{
    BbsIdReading reading;
    reading.problem = std::string(kUnusableBoardIdMessage) + ": " + std::string(reason);
    return reading;
}

} // namespace

std::string BbsIdOf(std::string_view packetId)
{
    // Only the first comma splits the entry: "0,A,B" gives "A,B", which BbsIdProblem then refuses
    // for its comma.
    const size_t comma = packetId.find(',');
    return std::string(TrimBlanks(comma == std::string_view::npos ? packetId : packetId.substr(comma + 1)));
}

std::string BbsIdProblem(std::string_view bbsId)
{
    if (bbsId.empty()) {
        return "the packet gives no board id.";
    }
    if (bbsId.front() == '.') {
        return "the packet's board id begins with \".\".";
    }
    for (char c : bbsId) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) {
            return "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and "
                   "\".\".";
        }
    }
    // Eleven characters and ".MSG" make 15, which is all the settings field holds.
    if (bbsId.size() > kMaxBbsIdLength) {
        // Only plain characters get here, so the id can be quoted.
        return "the packet's board id " + std::string(bbsId) + " has " + std::to_string(bbsId.size()) +
               " characters, and a reply file name <BBSID>.MSG has room for " +
               std::to_string(kMaxBbsIdLength) + " (QWK board ids have at most 8).";
    }
    return {};
}

bool IsPlainBbsId(std::string_view bbsId)
{
    return BbsIdProblem(bbsId).empty();
}

BbsIdReading ReadBbsId(std::string_view packetId)
{
    std::string text = BbsIdOf(packetId);
    if (std::string problem = BbsIdProblem(text); !problem.empty()) {
        return Refused(problem);
    }
    // For "1234567890123456,BENDEN" the first 20 characters end in "BEN", so the line is refused.
    // A long line that loses only trailing blanks passes.
    if (packetId.size() > kKeptPacketIdLength && BbsIdOf(packetId.substr(0, kKeptPacketIdLength)) != text) {
        // The next run, without the control file, would name other reply files.
        return Refused("the packet id line is longer than the " + std::to_string(kKeptPacketIdLength) +
                       " characters that are kept of it, which would cut the board id.");
    }
    BbsIdReading reading;
    reading.id = BbsId(std::move(text));
    return reading;
}

BbsIdReading CurrentBbsId(const Program& program)
{
    // A refused reading is returned as well, so the kept entry never stands in for the packet read
    // in this run.
    if (program.run.BoardId) {
        return *program.run.BoardId;
    }
    const std::string& kept = program.settings.PacketInfo[PacketInfoTexts::packet_id];
    // Tested before ReadBbsId, which would report an empty id as unusable instead of asking for a
    // packet.
    if (BbsIdOf(kept).empty()) {
        BbsIdReading none;
        none.problem = std::string(kNoBoardMessage);
        return none;
    }
    return ReadBbsId(kept);
}

} // namespace iw
