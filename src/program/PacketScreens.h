#pragma once
// The names of the board's screens that the last control file read gives after its conference
// list: the welcome, news and goodbye files (Synchronet sends HELLO, BBSNEWS and GOODBYE, even
// when a file is missing). They live only in memory, beside the conference tables; iw.cfg keeps
// none of them.

#include <string>

namespace iw {

struct PacketScreens {
    /// Each a file name as the control file gives it, without blanks around it; empty when the
    /// control file names none.
    std::string welcome;
    std::string news;
    std::string goodbye;

    bool operator==(const PacketScreens&) const = default;
};

} // namespace iw
