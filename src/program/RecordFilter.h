#pragma once
// The one question a database load asks of every valid record before it lists it: whether one
// of the program's filters (the twit list, the mail router's rules) keeps it out of the lists.
// The filters sit above the load, so they hand it their test as a function.

#include <functional>
#include <string>
#include <string_view>

namespace iw {

struct CurrentHeader;
struct Program;

/// Which filter keeps a record out of the lists.
enum class LeftOutBy { nothing, twit_filter, mail_router };

/// The names of the record in hand as a filter matches them: the whole fields where the packet
/// gave them, else the header's fields (with their blanks).
struct RecordNames {
    std::string_view from;
    std::string_view to;
    std::string_view subject;
};

/// The header's own fields of `header`.
RecordNames HeaderNames(const CurrentHeader& header);

/// Asked with the current header's fields and CurrentConference set to the record in hand, and
/// the record's names.
using RecordFilter = std::function<LeftOutBy(const Program&, const RecordNames&)>;

/// Asks the program's record filter about the record in hand, whose names are `names`, and
/// counts it in the run state's TwitsLeftOut or RoutedLeftOut when it stays out; gives whether
/// it does. With no filter every record is listed.
bool LeavesOut(Program& program, const RecordNames& names);

/// What the last load left out, for the Mail Packet Info box: "Left out of the lists: 2 by the
/// twit filter, 3 routed to folders only." Empty when it left out nothing.
std::string LeftOutText(const Program& program);

} // namespace iw
