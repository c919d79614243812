/*
 * Copies INBOX messages into folders by rules that match board and conference, and holds the model
 * of the dialog that edits those rules. The rules live in a text file: RouterSetup loads and
 * rewrites it, and each routing run reads it afresh. A run first walks the INBOX to collect the
 * matching records, then appends each one to its folder unless the folder already has a record
 * with the same header block. Last come the side-file sections, which depend on where each record
 * landed.
 */
#include "filters/MailRouter.h"

#include "filters/FilterFiles.h"
#include "filters/RecordFilters.h"
#include "platform/BlockFile.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "program/BbsId.h"
#include "program/DatabaseRef.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/StringList.h"
#include "store/DatabaseFiles.h"
#include "store/OutboxWriter.h"
#include "store/PacketExtras.h"
#include "store/QwkRecord.h"
#include "store/RecordWalk.h"
#include "store/Text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <unordered_set>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The board id of the control file read in this run, else none.
std::string CurrentBoardText(const Program& program)
{
    const BbsIdReading board = CurrentBbsId(program);
    return board.usable() ? board.id->text() : std::string();
}

// The whole text must be one number from 0 to 2147483647. from_chars reports an error for an empty
// text, and the test of `end` refuses leftovers such as "12x".
std::optional<int32_t> ParseNumber(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

/// The header blocks of a file's records, to tell a message routed before.
class HeaderCollector final : public RecordVisitor {
public:
    void record(int64_t /*offset*/, std::string_view block, int32_t /*blocks*/) override
    {
        // Stores a copy of the whole block as the key, so two records count as the same message
        // only when their header blocks agree byte for byte.
        headers.emplace(block);
    }
    void damaged(int64_t /*offset*/, int64_t /*length*/) override {}

    std::unordered_set<std::string> headers;
};

/// A record of the INBOX that a rule routes.
struct RoutedRecord {
    int64_t offset = 0;
    int32_t blocks = 0;
    // Points into the vector of rules the collector was given, which must stay unchanged while the
    // record is in use.
    const RouteRule* rule = nullptr;
};

// Notes where the matching records are and copies nothing yet, so a run without matches ends
// before any folder is opened or created. The rules and the board text are only referred to and
// must outlive the collector.
class RouteCollector final : public RecordVisitor {
public:
    RouteCollector(const std::vector<RouteRule>& rules, std::string_view board) : rules_(rules), board_(board)
    {}

    void record(int64_t offset, std::string_view block, int32_t blocks) override
    {
        if (const RouteRule* rule = FindRouteRule(rules_, board_, ParseConference(block))) {
            found.push_back({ offset, blocks, rule });
        }
    }
    void damaged(int64_t /*offset*/, int64_t /*length*/) override {}

    std::vector<RoutedRecord> found;

private:
    const std::vector<RouteRule>& rules_;
    std::string_view board_;
};

// An error number of 0 has no system text to look up, so a general reason stands in.
std::string ReasonOf(const FatalFileError& error)
{
    return error.errorNumber() == 0 ? std::string("the file could not be written")
                                    : std::string(std::strerror(error.errorNumber()));
}

} // namespace

// Splits at the first three blanks, so the folder name may hold blanks and the board id may not.
// "ABC 12 Y My Folder" has them at 3, 6 and 8 and gives board "ABC", number 12, flag "Y" and
// folder "My Folder". Lines that do not fit are skipped, and so are lost when the rules are next
// written.
std::vector<RouteRule> ParseRouteLines(const std::vector<std::string>& lines)
{
    std::vector<RouteRule> rules;
    for (const std::string& line : lines) {
        // <BBSID> <number> <Y|N> <folder name>
        const size_t a = line.find(' ');
        // When a blank is missing, npos is passed on to `c`, so the one test below catches every
        // short line.
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        const size_t c = b == std::string::npos ? b : line.find(' ', b + 1);
        if (c == std::string::npos || a == 0) {
            continue;
        }
        const std::optional<int32_t> number = ParseNumber(std::string_view(line).substr(a + 1, b - a - 1));
        const std::string flag = line.substr(b + 1, c - b - 1);
        std::string folder = line.substr(c + 1);
        if (!number || (flag != "Y" && flag != "N") || folder.empty()) {
            continue;
        }
        rules.push_back({ line.substr(0, a), *number, flag == "Y", std::move(folder) });
    }
    return rules;
}

// The order and single blanks are what ParseRouteLines expects; the folder goes last because it
// alone may contain blanks.
std::vector<std::string> RouteLines(const std::vector<RouteRule>& rules)
{
    std::vector<std::string> lines;
    for (const RouteRule& rule : rules) {
        lines.push_back(rule.Board + ' ' + std::to_string(rule.Conference) + ' ' +
                        (rule.AlsoInbox ? 'Y' : 'N') + ' ' + rule.Folder);
    }
    return lines;
}

std::vector<RouteRule> ReadRouteRules(Program& program)
{
    const std::optional<std::vector<std::string>> lines = ReadStartupFileLines(program, kRouterFileName);
    return lines ? ParseRouteLines(*lines) : std::vector<RouteRule> {};
}

void WriteRouteRules(const Program& program, const std::vector<RouteRule>& rules)
{
    WriteFileLines(StartupFilePath(program, kRouterFileName), RouteLines(rules));
}

// The first match wins, with the board compared without regard to case. The pointer leads into
// `rules` and is good only until that vector changes.
const RouteRule* FindRouteRule(const std::vector<RouteRule>& rules, std::string_view board,
                               int32_t conference)
{
    for (const RouteRule& rule : rules) {
        if (rule.Conference == conference && CompareNoCase(rule.Board, board) == 0) {
            return &rule;
        }
    }
    return nullptr;
}

// Counts of 2 for "A" and 1 for "B" give "Routed 3 messages: 2 to A, 1 to B."
std::string RoutedText(const std::vector<RoutedCount>& counts)
{
    int32_t total = 0;
    std::string where;
    for (const RoutedCount& count : counts) {
        total += count.Count;
        where += (where.empty() ? "" : ", ") + std::to_string(count.Count) + " to " + count.Folder;
    }
    return "Routed " + std::to_string(total) + (total == 1 ? " message: " : " messages: ") + where + ".";
}

namespace {

/// A folder that messages are routed to in this run.
struct RoutedFolder {
    fs::path file;
    std::string name;                        ///< as the rule names it
    std::unordered_set<std::string> headers; ///< the header blocks of its records
    int64_t size = -1;                       ///< the file's size, -1 when it is not known
    std::string sections;                    ///< the side-file sections of the records routed into it
};

/// The index of the INBOX's side files: the loaded one when the INBOX is the current database,
/// else the one read from WORK into `read` (empty when the packet has no HEADERS.DAT).
const ExtrasIndex& InboxExtrasIndex(const Program& program, const fs::path& inbox, ExtrasIndex& read)
{
    const std::optional<fs::path> headers = FindPacketFile(inbox.parent_path(), kHeadersFileName);
    if (!headers) {
        return read;
    }
    // Both tests are needed: the loaded index must belong to the INBOX and come from this very
    // HEADERS.DAT. Otherwise its offsets could describe the records of another file.
    if (DatabaseRef::OfSettings(program.settings).kind() == DatabaseType::inbox &&
        program.extrasIndex.headersFile == *headers) {
        return program.extrasIndex;
    }
    read = ReadExtrasIndex(headers, FindPacketFile(inbox.parent_path(), kVotingFileName)).index;
    return read;
}

} // namespace

// Returns how many messages were newly copied to each folder, in the order the folders were first
// used. The INBOX is only read here, so a message that fails to go to its folder is still there.
std::vector<RoutedCount> RouteInboxMessages(Program& program)
{
    const std::string board = CurrentBoardText(program);
    const std::vector<RouteRule> rules = ReadRouteRules(program);
    const std::optional<fs::path> inbox = FindEntry(program.paths.WorkDir, kInboxFile);
    if (board.empty() || rules.empty() || !inbox) {
        return {};
    }
    RouteCollector collector(rules, board);
    WalkRecordFile(*inbox, collector);
    if (collector.found.empty()) {
        return {};
    }

    const BlockFile source(*inbox);
    // The whole names, ids and encoding of the routed messages go with them, as they do with a
    // message kept by hand: without its section a UTF-8 message would read as code page 437.
    ExtrasIndex read;
    // The result may refer to `read`, which is why that is declared in this scope and not inside
    // the helper.
    const ExtrasIndex& extras = InboxExtrasIndex(program, *inbox, read);
    std::map<std::string, RoutedFolder> folders; // by folder file
    std::vector<RoutedCount> counts;
    for (const RoutedRecord& found : collector.found) {
        const RouteRule& rule = *found.rule;
        const std::string fileName = DatabaseFileName(rule.Folder);
        auto known = folders.find(fileName);
        // A folder is prepared once, at its first message: created if missing, then walked for its
        // header blocks and measured. Later messages for it use the entry in `folders`.
        if (known == folders.end()) {
            if (!FindEntry(program.startupDir(), fileName)) {
                CreateDatabase(program, fileName, rule.Folder);
            }
            RoutedFolder folder;
            folder.file = StartupFilePath(program, fileName);
            folder.name = rule.Folder;
            HeaderCollector headers;
            WalkRecordFile(folder.file, headers);
            folder.headers = std::move(headers.headers);
            std::error_code ec;
            const auto size = fs::file_size(folder.file, ec);
            folder.size = ec ? -1 : static_cast<int64_t>(size);
            known = folders.emplace(fileName, std::move(folder)).first;
        }
        RoutedFolder& folder = known->second;
        // The walk noted only the place and the length in blocks, so the full record, header and
        // text, is read here.
        std::string bytes = source.readExactly(found.offset, static_cast<size_t>(found.blocks) * kBlockSize);
        std::string header = bytes.substr(0, kBlockSize);
        if (folder.headers.contains(header)) {
            continue; // routed when this packet was opened before
        }
        try {
            AppendRecordBytes(folder.file, bytes);
        } catch (const FatalFileError& error) {
            program.ports.prompter.tell("A message could not be routed to the folder " + rule.Folder + ": " +
                                        ReasonOf(error) + ". The messages not routed stay in the INBOX.");
            // Leaves the loop and not the function, because messages already appended still need
            // their sections written and their counts told.
            break;
        }
        // The size before the append is the offset at which the record starts in the folder, and
        // its section is made for that offset. Adding the record's length gives the start of the
        // next one. When the size is unknown, no offset can be given and the sections are left
        // out.
        if (folder.size >= 0) {
            if (!extras.empty()) {
                folder.sections += FolderSectionText(RecordExtras(extras, found.offset), folder.size);
            }
            folder.size += static_cast<int64_t>(bytes.size());
        }
        // Added only after the append succeeded. A second copy of the message in the same INBOX is
        // then skipped too.
        folder.headers.insert(std::move(header));
        const auto count = std::find_if(counts.begin(), counts.end(),
                                        [&](const RoutedCount& c) { return c.Folder == rule.Folder; });
        if (count == counts.end()) {
            counts.push_back({ rule.Folder, 1 });
        } else {
            ++count->Count;
        }
    }
    // Each folder's side file is written once, with the sections of all its routed messages.
    for (const auto& [fileName, folder] : folders) {
        // Each folder has its own try, so a failure at one side file does not keep the others from
        // being written.
        try {
            AppendFolderSections(folder.file, folder.sections);
        } catch (const FatalFileError& error) {
            program.ports.prompter.tell("Messages were routed to the folder " + folder.name +
                                        ", but their long names and ids could not be kept beside them (" +
                                        ReasonOf(error) +
                                        "): the folder shows them with the 25-character fields only.");
        }
    }
    if (!counts.empty()) {
        program.ports.prompter.tell(RoutedText(counts));
    }
    return counts;
}

HelpLines RouterHelpLines()
{
    return {
        "Choose a conference under From and a folder under To: Database,",
        "then Add Rule: its messages go into that folder when a packet opens.",
        "Route to generic inbox keeps them in the INBOX as well.",
        "New DB creates a new folder; Remove Rule deletes the selected rule.",
        "A message is routed only once, however often its packet is opened.",
    };
}

RouterSetup::RouterSetup(Program& program)
    : program_(program), board_(CurrentBoardText(program)), rules_(ReadRouteRules(program))
{
    const ConferenceTables& tables = program.conferences;
    for (size_t i = 0; i < tables.names.size() && i < tables.numbers.size(); ++i) {
        // Both vectors grow together, so one index serves the shown text and its number. A
        // conference without a readable number is left out.
        if (const std::optional<int32_t> number = ParseNumber(tables.numbers[i]); number && !board_.empty()) {
            fromEntries_.push_back(board_ + " - " + tables.names[i]);
            fromNumbers_.push_back(*number);
        }
    }
    StringList folders;
    ListDatabases(program, folders);
    for (const std::string& name : folders.entries()) {
        databases_.push_back(TrimRight(name)); // the name block is completed with blanks
    }
    fromIndex_ = fromEntries_.empty() ? -1 : 0;
    databaseIndex_ = databases_.empty() ? -1 : 0;
    ruleIndex_ = rules_.empty() ? -1 : 0;
}

void RouterSetup::pickFrom(int index)
{
    // An index outside the list becomes -1, so addRule() needs to test only for a negative value
    // before it indexes.
    fromIndex_ = index >= 0 && index < static_cast<int>(fromEntries_.size()) ? index : -1;
}

void RouterSetup::pickDatabase(int index)
{
    databaseIndex_ = index >= 0 && index < static_cast<int>(databases_.size()) ? index : -1;
}

void RouterSetup::pickRule(int index)
{
    ruleIndex_ = index >= 0 && index < static_cast<int>(rules_.size()) ? index : -1;
}

void RouterSetup::addRule()
{
    if (fromIndex_ < 0 || databaseIndex_ < 0) {
        program_.ports.prompter.tell(kChooseRoute);
        return;
    }
    RouteRule rule { board_, fromNumbers_[static_cast<size_t>(fromIndex_)], alsoInbox_,
                     databases_[static_cast<size_t>(databaseIndex_)] };
    // One rule for each board and conference: FindRouteRule stops at the first match, so a second
    // one would have no effect. The old rule is replaced in its place, which keeps the order of
    // the list.
    const auto same = std::find_if(rules_.begin(), rules_.end(), [&](const RouteRule& r) {
        return r.Conference == rule.Conference && CompareNoCase(r.Board, rule.Board) == 0;
    });
    if (same != rules_.end()) {
        *same = std::move(rule);
        ruleIndex_ = static_cast<int>(same - rules_.begin());
    } else {
        rules_.push_back(std::move(rule));
        ruleIndex_ = static_cast<int>(rules_.size()) - 1;
    }
    changed_ = true;
}

void RouterSetup::removeRule()
{
    if (ruleIndex_ < 0) {
        program_.ports.prompter.tell(kChooseRule);
        return;
    }
    rules_.erase(rules_.begin() + ruleIndex_);
    // The selection stays at the same place or moves to the new last rule. Removing index 2 of
    // three gives 1, and removing the only rule gives -1.
    ruleIndex_ = std::min(ruleIndex_, static_cast<int>(rules_.size()) - 1);
    changed_ = true;
}

void RouterSetup::newDatabase()
{
    const std::optional<std::string> answer = program_.ports.prompter.input(kCaption, kNewFolderPrompt, "");
    if (!answer || answer->empty()) {
        return;
    }
    const std::string name = answer->substr(0, 255);
    const std::string fileName = DatabaseFileName(name);
    // Compares the file names and not the folder names, since different folder names may lead to
    // the same file.
    if (std::any_of(databases_.begin(), databases_.end(), [&](const std::string& d) {
            return CompareNoCase(DatabaseFileName(d), fileName) == 0;
        })) {
        program_.ports.prompter.tell(kFolderNameNotUnique);
        return;
    }
    // The folder is made at once and does not wait for OK, so it remains when the dialog is
    // cancelled. changed_ stays as it is, because no rule has changed.
    CreateDatabase(program_, fileName, name);
    program_.lists.DatabaseList.addSorted(name);
    // Sorting through a StringList gives the place of the new name, which becomes the selected
    // folder. The index belongs to the sorted entries, so databases_ must be replaced by them as
    // well.
    StringList sorted;
    for (const std::string& d : databases_) {
        sorted.addSorted(d);
    }
    databaseIndex_ = sorted.addSorted(name);
    databases_ = sorted.entries();
}

void RouterSetup::help()
{
    ShowHelpLines(program_, RouterHelpLines());
}

void RouterSetup::ok()
{
    // Without a change the rules file is left untouched.
    if (changed_) {
        WriteRouteRules(program_, rules_);
    }
    accepted_ = true;
}

std::string RouterSetup::ruleText(const RouteRule& rule) const
{
    std::string from = rule.Board + " - ";
    const ConferenceTables& tables = program_.conferences;
    // The conference names at hand are those of the current board, so a rule of another board
    // shows its number, as in "ABC - 12 > My Folder (and INBOX)".
    from += CompareNoCase(rule.Board, board_) == 0 ? tables.NameOf(rule.Conference)
                                                   : std::to_string(rule.Conference);
    return from + " > " + rule.Folder + (rule.AlsoInbox ? " (and INBOX)" : "");
}

void OpenMailRouter(Program& program)
{
    RouterSetup setup(program);
    program.ports.dialogs.run(program, setup);
    // Both are needed: changes that were not accepted never reached the file, and an OK without
    // changes leaves nothing to apply.
    if (!setup.accepted() || !setup.changed()) {
        return;
    }
    InstallRecordFilters(program);
    if (program.settings.DatabaseKind == DatabaseType::inbox) {
        // Reads the rules from the file again, so it depends on ok() having written them. The
        // reload comes after it, once the folders have their new messages.
        RouteInboxMessages(program);
    }
    LoadAgainAfterFilterChange(program);
}

void RouteOpenedPacket(Program& program)
{
    // The counts are not needed here, as the user has already been told of them.
    RouteInboxMessages(program);
}

} // namespace iw
