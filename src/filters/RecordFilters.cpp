/*
 * Builds the one test that decides which records a database load leaves out, from the two filter
 * files, and reloads the open database once that test has changed.
 */
#include "filters/RecordFilters.h"

#include "filters/MailRouter.h"
#include "filters/TwitFilter.h"
#include "program/Program.h"
#include "reader/Loading.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"

#include <algorithm>
#include <utility>

namespace iw {

void InstallRecordFilters(Program& program)
{
    TwitList twits = ReadTwitList(program);
    std::vector<RouteRule> rules = ReadRouteRules(program);
    // Rules that keep messages in the INBOX too leave nothing out, so with only such rules and no
    // active twits the filter ends up null.
    std::erase_if(rules, [](const RouteRule& rule) { return rule.AlsoInbox; });
    const bool anyTwit = twits.FilterOn && !twits.entries.empty();
    if (!anyTwit && rules.empty()) {
        program.recordFilter = nullptr;
        return;
    }
    // The closure owns both lists, so a later edit of the files counts only after this function
    // runs again.
    program.recordFilter = [twits = std::move(twits), rules = std::move(rules)](const Program& p,
                                                                                const RecordNames& names) {
        // Board and conference are read at each call; a record both filters match is reported as
        // the router's.
        if (!rules.empty() && p.settings.DatabaseKind == DatabaseType::inbox && p.run.BoardId &&
            p.run.BoardId->usable() &&
            FindRouteRule(rules, p.run.BoardId->id->text(), p.run.CurrentConference)) {
            return LeftOutBy::mail_router;
        }
        return IsTwitMessage(twits, names.from, names.to, names.subject) ? LeftOutBy::twit_filter
                                                                         : LeftOutBy::nothing;
    };
}

void LoadAgainAfterFilterChange(Program& program)
{
    if (!program.lists.Loaded) {
        return;
    }
    program.ports.messageArea.setText("");
    LoadCurrentDatabase(program);
    if (program.run.MessageCount > 0) {
        ShowMessage(program);
    } else {
        program.ports.prompter.tell(kNoMessagesYet);
    }
}

} // namespace iw
