#pragma once
// The mail router: rules that send the messages of a board's conference into a folder database
// when a packet is opened, and the Mail Router dialog that makes them.
//
// The rules are kept in iw.rte in the start-up directory, one rule a line ended by CR LF:
// "<BBSID> <conference number> <Y or N> <folder name>", where Y keeps the routed messages in
// the INBOX's lists as well ("Route to generic inbox") and N leaves them out of them. Lines of
// any other form are passed over. A message is routed once: a folder that holds a record with
// the same header block already is not given it again.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "reader/DatabaseManager.h" // the input box of New, which "New DB" asks too

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kRouterFileName = "iw.rte";
inline constexpr std::string_view kFolderNameNotUnique =
    "Sorry, the first 8 letters of folder names\r\nmust be unique!";
inline constexpr std::string_view kChooseRoute =
    "Choose a conference under \"From\" and a folder under \"To: Database\" first.";
inline constexpr std::string_view kChooseRule = "Choose the rule to remove in the list of rules.";

struct RouteRule {
    std::string Board; ///< the board's id (the text after the packet id's first comma)
    int32_t Conference = 0;
    bool AlsoInbox = false; ///< the messages stay in the INBOX's lists as well
    std::string Folder;     ///< the folder's name; its file is DatabaseFileName(Folder)

    bool operator==(const RouteRule&) const = default;
};

std::vector<RouteRule> ParseRouteLines(const std::vector<std::string>& lines);
std::vector<std::string> RouteLines(const std::vector<RouteRule>& rules);

/// The rules of iw.rte (none when there is no such file, or when it is not read: the user is
/// told why). Throws FatalFileError.
std::vector<RouteRule> ReadRouteRules(Program& program);
void WriteRouteRules(const Program& program, const std::vector<RouteRule>& rules);

/// The rule of board `board` (letters compared without regard to case) for `conference`; none
/// when there is none.
const RouteRule* FindRouteRule(const std::vector<RouteRule>& rules, std::string_view board,
                               int32_t conference);

/// How many messages one folder received.
struct RoutedCount {
    std::string Folder;
    int32_t Count = 0;
};

/// Appends every record of the INBOX whose conference a rule of the current board names to the
/// rule's folder database (created when missing), header block and body as they came, one
/// write each, unless the folder holds a record of the same header block already. Tells the
/// user how many messages went where when any did, and gives the counts. A record that cannot
/// be written is told once and stays in the INBOX. Throws FatalFileError when a file cannot be
/// read.
std::vector<RoutedCount> RouteInboxMessages(Program& program);

/// The text that tells what RouteInboxMessages did: "Routed 3 messages: 2 to Tech, 1 to Chat."
std::string RoutedText(const std::vector<RoutedCount>& counts);

/// The five lines of the dialog's help box.
HelpLines RouterHelpLines();

/// One opening of the Mail Router dialog: the conferences of the packet (under "From"), the
/// folder databases (under "To: Database"), the check box, and the rules made so far.
class RouterSetup final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::mail_router; }

    /// Lists the conferences of the control file read (each "<BBSID> - <name> - <number>"), the
    /// folder databases, and the rules of iw.rte.
    explicit RouterSetup(Program& program);

    const std::vector<std::string>& fromEntries() const { return fromEntries_; }
    const std::vector<std::string>& databases() const { return databases_; }
    const std::vector<RouteRule>& rules() const { return rules_; }
    int fromIndex() const { return fromIndex_; }
    int databaseIndex() const { return databaseIndex_; }
    int ruleIndex() const { return ruleIndex_; }
    bool alsoInbox() const { return alsoInbox_; }
    bool accepted() const { return accepted_; }
    bool changed() const { return changed_; }

    void pickFrom(int index);
    void pickDatabase(int index);
    void pickRule(int index);
    void setAlsoInbox(bool on) { alsoInbox_ = on; }

    /// "Add Rule": the conference chosen to the folder chosen, with the check box; it takes the
    /// place of a rule of the same board and conference.
    void addRule();
    /// "Remove Rule": removes the chosen rule.
    void removeRule();
    /// "New DB": asks for a folder name as the database manager's New does, creates the folder
    /// database, and lists and chooses it.
    void newDatabase();
    void help();
    /// OK: writes the rules to iw.rte when they changed.
    void ok();

    /// How the list of rules shows `rule`: "<BBSID> - <name> - <number> > <folder>", and
    /// " (and INBOX)" when it keeps the messages in the INBOX too.
    std::string ruleText(const RouteRule& rule) const;

private:
    Program& program_;
    std::string board_;
    std::vector<std::string> fromEntries_;
    std::vector<int32_t> fromNumbers_;
    std::vector<std::string> databases_;
    std::vector<RouteRule> rules_;
    int fromIndex_ = -1;
    int databaseIndex_ = -1;
    int ruleIndex_ = -1;
    bool alsoInbox_ = false;
    bool accepted_ = false;
    bool changed_ = false;
};

/// The menu command Conferences, "&Route...": opens the Mail Router dialog (no sound). After OK
/// with changed rules, the filter is set again, the open INBOX is routed at once, and the
/// current database is loaded again.
void OpenMailRouter(Program& program);

/// The step of opening a packet: RouteInboxMessages when any rule names the packet's board.
void RouteOpenedPacket(Program& program);

} // namespace iw
