#pragma once
// The one question a database load asks of every valid record before it lists it: whether one
// of the program's filters (the twit list, the mail router's rules) keeps it out of the lists.
// The filters sit above the load, so they hand it their test as a function.

#include <functional>
#include <string>

namespace iw {

struct Program;

/// Which filter keeps a record out of the lists.
enum class LeftOutBy { nothing, twit_filter, mail_router };

/// Asked with the current header's fields and CurrentConference set to the record in hand.
using RecordFilter = std::function<LeftOutBy(const Program&)>;

/// Asks the program's record filter about the record in hand and counts it in the run state's
/// TwitsLeftOut or RoutedLeftOut when it stays out; gives whether it does. With no filter
/// every record is listed.
bool LeavesOut(Program& program);

/// What the last load left out, for the Mail Packet Info box: "Left out of the lists: 2 by the
/// twit filter, 3 routed to folders only." Empty when it left out nothing.
std::string LeftOutText(const Program& program);

} // namespace iw
