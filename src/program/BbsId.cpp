#include "program/BbsId.h"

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

} // namespace

std::string BbsIdOf(std::string_view packetId)
{
    const size_t comma = packetId.find(',');
    return std::string(TrimBlanks(comma == std::string_view::npos ? packetId : packetId.substr(comma + 1)));
}

std::string BbsIdProblem(std::string_view bbsId)
{
    if (bbsId.empty()) {
        return "the packet gives no board id.";
    }
    if (bbsId.size() > kMaxBbsIdLength) {
        return "the packet's board id is longer than 19 characters.";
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
    return {};
}

bool IsPlainBbsId(std::string_view bbsId)
{
    return BbsIdProblem(bbsId).empty();
}

} // namespace iw
