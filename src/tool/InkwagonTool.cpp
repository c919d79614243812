/*
 * Runs one command of the command-line tool and gives its exit status. Dispatch checks the
 * arguments and calls the command. The reading commands get their file from OpenInput, which may
 * unpack a packet into a temporary folder that lives as long as the returned Input. The making
 * commands turn a script into record bytes before they write their output file. Faults travel as
 * exceptions up to RunInkwagonTool, the one place that words them on standard error and picks the
 * status for them.
 */
#include "tool/InkwagonTool.h"

#include "platform/Clock.h"
#include "platform/Cp437.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessRunner.h"
#include "platform/TextFileReader.h"
#include "platform/archive/ExtractArchive.h"
#include "platform/archive/WriteZip.h"
#include "program/DatabaseRef.h"
#include "program/StringList.h"
#include "reader/BodyLines.h"
#include "reader/MessageView.h"
#include "startup/ControlFile.h"
#include "store/QwkRecord.h"
#include "store/RecordWalk.h"
#include "tool/MboxExport.h"
#include "tool/MessageScript.h"
#include "tool/RecordDump.h"
#include "tool/ReplyHeadersJson.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

namespace iw {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kName = "inkwagon-tool";
/// The message file of a packet: the INBOX's file.
constexpr std::string_view kMessagesFile = kInboxFile;
constexpr std::string_view kControlFile = "CONTROL.DAT";
/// The largest control file, script or text file read: far above any real one (a control file of
/// 65,536 conferences is about 3 MiB), far below what could exhaust memory.
constexpr uint64_t kInputFileLimit = uint64_t { 64 } << 20;

// Printed whole by --help. The usage forms in Dispatch repeat the command lines given here, so a
// command that changes has to be changed in both.
constexpr std::string_view kHelp = R"(Usage: inkwagon-tool COMMAND ARGUMENTS...

Lists, shows and makes QWK packets and message files with Inkwagon's own core.

Commands:
  list FILE          one JSON object per line for every record, in file order:
                     {"offset": N, "blocks": N, "conference": N, "status": "...",
                      "number": "...", "date": "...", "time": "...", "to": "...",
                      "from": "...", "subject": "...", "reference": "..."}
                     A reply packet's records also carry what its HEADERS.DAT
                     and VOTING.DAT give: "to_full", "subject_full",
                     "message_id", "in_reply_to", "utf8", "when_written", and
                     for a vote "kind": "vote" and "sender".
                     Each damaged block is told on standard error as
                     "damaged block at offset N".
                     Where the packet has HEADERS.DAT or VOTING.DAT (a folder
                     database FOLDER.DB its side file FOLDER.HDR), each line adds
                     what they give: "to_full", "from_full", "subject_full",
                     "message_id", "in_reply_to", "when_written", "utf8": true,
                     then "kind" ("message", "vote" or "poll") and "parent" (the
                     offset of the record it answers in the same file, or null).
  show FILE OFFSET [--raw]
                     the text lines of the record whose header lies at OFFSET
                     (as list gives it), as the reader shows them: QWKE lines
                     taken out, a UTF-8 body decoded, a poll with its answers.
                     With --raw, the body's bytes as they stand.
  export FILE --mbox OUT
                     writes the messages as an mbox file OUT: RFC 5322 headers
                     from the whole names and subject, Message-ID and
                     In-Reply-To kept, the bodies in UTF-8.
  info FILE          the packet's control file as one JSON object: the nine
                     packet info texts by their labels, "bbsid" and
                     "conferences": [{"number": "...", "name": "..."}, ...].
  make-folder OUT.DB "FOLDER NAME" SCRIPT
                     writes a folder database from a message script. The program
                     finds a folder in the file named from the first 8 characters
                     of its name ("Tutorial on Inkwagon" is TUTORIAL.DB).
  make-packet OUT.QWK SCRIPT CONTROL [TEXTFILE...]
                     writes a ZIP packet: MESSAGES.DAT from the script, CONTROL.DAT
                     from CONTROL, and each TEXTFILE under its own name (such as
                     WELCOME.TXT, NEWFILES.DAT, BLT-0.1). Text files are UTF-8;
                     they are stored in code page 437 with CR LF line ends, "^["
                     standing for the escape character.

FILE is a packet (any archive Inkwagon reads, found by its content; it is unpacked
into a private temporary folder that is removed afterwards) or any other file, which
is read as a file of records: MESSAGES.DAT, a reply file <BBSID>.MSG, a folder
database .DB. list and show read a packet's MESSAGES.DAT, or the one <BBSID>.MSG of
a reply packet. For info, a file that is not an archive is read as a CONTROL.DAT.
Texts are printed in UTF-8, decoded from code page 437 by the standard IBM437 table.

A message script holds messages separated by lines of "%%". Each message is a block
of header lines, an empty line, then its text:
  To: JOHN Q PUBLIC
  From: SYSOP
  Subject: Welcome aboard
  Conf: 4001

  Hello and welcome!
  %%
Header keys: To, From, Subject (25 characters at most; defaults ALL and SYSOP),
Conf (0 to 65535), Status (one character), Number, Date (MM-DD-YY), Time (HH:MM),
Reference, and Blocks (text for the block count field, for damaged test records).
Lines beginning with "#" among the header lines are comments.

Options:
  --help             this text
  --version          the version

Exit status: 0 done, 1 a file could not be read or made (or a control file is
damaged; info still prints what it read), 2 a usage error.
)";

// --- Files -----------------------------------------------------------------------------------

/// A fault of a command that ends it with status 1; what() is told to the user.
class ToolFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A mistake in the command line itself. It is kept apart from ToolFailure because it ends with
// another status and points the user to --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A message box text as one line of standard error: without CRs and trailing line ends.
std::string PlainMessage(std::string_view text)
{
    std::string plain;
    for (const char c : text) {
        if (c != '\r') {
            plain += c;
        }
    }
    // The callers add their own line end, so those at the end go; line ends inside the text stay.
    while (!plain.empty() && plain.back() == '\n') {
        plain.pop_back();
    }
    return plain;
}

/// A fresh folder of this process's own under the temporary directory, removed with the object.
std::unique_ptr<PrivateFolder> MakePrivateDir()
{
    auto folder = std::make_unique<PrivateFolder>();
    // create gives 0 when the folder was made, and otherwise the system's error number, which is
    // passed on for the message.
    if (const int error = folder->create(fs::temp_directory_path(), "inkwagon-tool-"); error != 0) {
        throw FatalFileError("make a temporary folder in", fs::temp_directory_path(), error);
    }
    return folder;
}

/// The file a command reads: FILE itself, or a file unpacked from it into `unpacked`.
struct Input {
    // Null when FILE itself is read; ListCommand takes that as the sign that there is no packet
    // around the file. Otherwise `file` lies in this folder, so the Input must be kept until the
    // last read of it.
    std::unique_ptr<PrivateFolder> unpacked;
    fs::path file;
};

/// Opens FILE: a packet is unpacked and `member` (matched without regard to case) is the file
/// read, or for MESSAGES.DAT, in a reply packet, its one reply file *.MSG; any other file is
/// read itself.
Input OpenInput(const fs::path& path, std::string_view member)
{
    std::error_code ec;
    // The form with an error code does not throw, so a missing file gets the tool's own message.
    // Links are followed: a link to a regular file is accepted.
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        throw ToolFailure(path.string() + ": no such file.");
    }
    if (!fs::is_regular_file(status)) {
        throw ToolFailure(path.string() + ": not a file.");
    }
    Input input;
    // Made before it is known whether FILE is an archive at all, since the attempt to unpack it is
    // what tells.
    input.unpacked = MakePrivateDir();
    ProcessRunner runner;
    const ExtractResult result = ExtractArchive(path, input.unpacked->path(), runner);
    if (!result.ok) {
        // The reason's text alone tells a file that is no archive, which is then read as it
        // stands, from an archive that failed to unpack, which is an error. The wording must
        // therefore match that of ExtractArchive to the letter; if the two differ, every plain
        // record file is refused.
        const std::string notAnArchive =
            path.filename().string() + " is not an archive that Inkwagon can read.";
        if (result.reason != notAnArchive) {
            throw ToolFailure(path.string() + ": " + result.reason);
        }
        // Removes the empty folder at once.
        input.unpacked.reset();
        input.file = path;
        return input;
    }
    // The packet's files are found as the program finds them (CONTROL.DAT before control.dat).
    std::optional<fs::path> found = FindPacketFile(input.unpacked->path(), member);
    // A folder that bears the member's name counts as not found. The search for a reply file is
    // made for MESSAGES.DAT only, so info never takes a *.MSG for a control file.
    if ((!found || !fs::is_regular_file(*found, ec)) && member == kMessagesFile) {
        // A reply packet holds its messages in its one reply file <BBSID>.MSG.
        const std::vector<std::string> replies = FindMatching(input.unpacked->path(), "*.msg");
        // With two or more reply files there is no telling which is meant, so none is taken and
        // the error below is given.
        found = replies.size() == 1 ? std::optional<fs::path>(input.unpacked->path() / replies.front())
                                    : std::nullopt;
    }
    // Asked before the general message, so that a member kept back by a password is told as that
    // and not as absent.
    if ((!found || !fs::is_regular_file(*found, ec)) && WasEncrypted(result, member)) {
        throw ToolFailure(path.string() + ": the packet is encrypted: its " + std::string(member) +
                          " is protected by a password.");
    }
    if (!found || !fs::is_regular_file(*found, ec)) {
        throw ToolFailure(path.string() + ": the packet holds no " + std::string(member) +
                          (member == kMessagesFile ? " (nor one reply file *.MSG)." : "."));
    }
    input.file = *found;
    return input;
}

/// Exactly `length` bytes at `offset` of an open file.
std::string ReadAt(std::ifstream& file, const fs::path& path, int64_t offset, int64_t length)
{
    // `length` must not be negative: as a size_t it would ask for an enormous string.
    std::string bytes(static_cast<size_t>(length), '\0');
    // A stream in a failed state refuses to seek, so its flags are cleared first.
    file.clear();
    file.seekg(offset);
    file.read(bytes.data(), length);
    // A file that ends too early is an error, never a shorter result. The error number 0 makes
    // RunInkwagonTool leave out the system's reason.
    if (!file || file.gcount() != length) {
        throw FatalFileError("read", path, 0);
    }
    return bytes;
}

std::ifstream OpenForReading(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // errno is read right after the failed open, before another call can change it.
        throw FatalFileError("open", path, errno);
    }
    return file;
}

/// Prints each record as a JSON line on `out`, and each damaged block on `err`; with the keys of
/// its extras when the file has side files.
class RecordLister final : public RecordVisitor {
public:
    // The extras and the reply headers are not copied, so both must outlive the lister; the path
    // is copied.
    RecordLister(std::ostream& out, std::ostream& err, const ExtrasRecords& extras, const fs::path& file,
                 const ReplyHeadersJson* replyHeaders = nullptr)
        : out_(out), err_(err), replyHeaders_(replyHeaders), extras_(extras), path_(file)
    {}

    void record(int64_t offset, std::string_view block, int32_t blocks) override
    {
        std::string line = RecordJson(offset, block);
        // The reply headers go first: a record of a reply packet gets its added keys from them
        // alone, even when extras were found too.
        if (replyHeaders_) {
            line = replyHeaders_->extend(std::move(line), offset);
        } else if (extras_.any) {
            // The brace is taken off so that the further members can follow the last one, and is
            // put back after them.
            line.pop_back(); // the closing brace
            line +=
                ExtrasJsonMembers(RecordExtras(extras_, offset, BodyStart(offset, blocks)), ParentOf(offset));
            line += '}';
        }
        out_ << line << '\n';
    }
    void damaged(int64_t offset, int64_t /*length*/) override
    {
        err_ << "damaged block at offset " << offset << '\n';
    }

private:
    /// The first blocks of a record's body, where QWKE lines stand.
    std::string BodyStart(int64_t offset, int32_t blocks)
    {
        // Opened at the first record that needs its body and kept open for the rest; a listing
        // without extras never opens the file here.
        if (!file_) {
            file_.emplace(OpenForReading(path_));
        }
        // `blocks` counts the header block too: a record of 3 blocks has 2 of body, and one of 20
        // is cut to 8. A record of 1 block has no body, so nothing is read.
        const int64_t length = std::min<int64_t>(blocks - 1, 8) * static_cast<int64_t>(kBlockSize);
        return length > 0 ? ReadAt(*file_, path_, offset + static_cast<int64_t>(kBlockSize), length)
                          : std::string();
    }

    int64_t ParentOf(int64_t offset) const
    {
        // `offsets` is ascending and `parents` runs beside it, entry for entry, so the place of
        // the offset is also the place of its parent. An offset that is not in the list gives -1.
        const auto it = std::lower_bound(extras_.offsets.begin(), extras_.offsets.end(), offset);
        return it != extras_.offsets.end() && *it == offset
                   ? extras_.parents[static_cast<size_t>(it - extras_.offsets.begin())]
                   : -1;
    }

    std::ostream& out_;
    std::ostream& err_;
    const ReplyHeadersJson* replyHeaders_;
    const ExtrasRecords& extras_;
    fs::path path_;
    std::optional<std::ifstream> file_;
};

/// The whole of a small file the user gives (a script, a control file, a text file), read
/// through the bounded reader: a file that is not a regular file, or one larger than any
/// control file or script could be, is refused with its reason.
std::string ReadInputFile(const fs::path& path, std::string_view what)
{
    std::error_code ec;
    // When the status cannot be read, it also counts as not existing, so no exception leaves here.
    if (!fs::exists(fs::status(path, ec))) {
        throw ToolFailure(path.string() + ": no such file.");
    }
    auto read = ReadTextFile(path, kInputFileLimit);
    if (read.refusal.empty()) {
        return std::move(read.bytes);
    }
    // A refusal with a size over the limit is told with both numbers, the limit as 64 MiB (64 <<
    // 20 bytes shifted back by 20). Any other refusal is told as not being a file.
    if (read.size > kInputFileLimit) {
        throw ToolFailure(path.string() + ": " + std::to_string(read.size) + " bytes is too large for " +
                          std::string(what) + " (at most " + std::to_string(kInputFileLimit >> 20) +
                          " MiB).");
    }
    throw ToolFailure(path.string() + ": not a file.");
}

// --- Commands --------------------------------------------------------------------------------

int64_t ParseOffset(std::string_view text)
{
    // "128" gives 128. "12x" is refused because the number ends before the text does, and "-5"
    // because it is below zero, though it parses.
    int64_t value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) {
        throw UsageError("OFFSET should be a byte offset, a whole number such as 128, not \"" +
                         std::string(text) + "\".");
    }
    return value;
}

int ListCommand(const fs::path& path, std::ostream& out, std::ostream& err)
{
    const Input input = OpenInput(path, kMessagesFile);
    // A reply packet's records take their long fields and ids from its HEADERS.DAT.
    std::optional<ReplyHeadersJson> replyHeaders;
    // Both tests are needed: a reply file given by itself has no unpacked folder beside it in
    // which to look for HEADERS.DAT, so it is listed without these keys.
    if (input.unpacked && MatchesMask(input.file.filename().string(), "*.msg")) {
        replyHeaders.emplace(input.unpacked->path());
    }
    const ExtrasRecords extras = ReadExtrasRecords(input.file);
    // The lister refers to `extras` and `replyHeaders`, which stand before it in this function and
    // so are destroyed after it.
    RecordLister lister(out, err, extras, input.file, replyHeaders ? &*replyHeaders : nullptr);
    WalkRecordFile(input.file, lister);
    return kToolDone;
}

/// The header block and the body of the record at `offset` of `file`, which must be one of the
/// records the walk finds.
std::pair<std::string, std::string> ReadRecord(const fs::path& shownPath, const fs::path& file,
                                               int64_t offset, const std::vector<int64_t>& offsets)
{
    // The offset comes from the user. One inside a record would make body text pass for a header
    // and give a false block count, so only an offset the walk itself found is taken. The search
    // needs `offsets` ascending. The message names the path the user gave, not the unpacked file.
    if (!std::binary_search(offsets.begin(), offsets.end(), offset)) {
        throw ToolFailure(shownPath.string() + ": no record begins at offset " + std::to_string(offset) +
                          " (list gives the offsets of the records).");
    }
    std::ifstream stream = OpenForReading(file);
    std::string header = ReadAt(stream, file, offset, static_cast<int64_t>(kBlockSize));
    // The count includes the header block, so a count of 3 leaves 2 blocks of body; a count of 1
    // gives an empty one.
    const int64_t bodyLength =
        static_cast<int64_t>(ParseBlockCount(header) - 1) * static_cast<int64_t>(kBlockSize);
    std::string body = ReadAt(stream, file, offset + static_cast<int64_t>(kBlockSize), bodyLength);
    return { std::move(header), std::move(body) };
}

int ShowCommand(const fs::path& path, int64_t offset, bool raw, std::ostream& out, std::ostream& err)
{
    const Input input = OpenInput(path, kMessagesFile);
    const ExtrasRecords extras = ReadExtrasRecords(input.file);
    auto [header, body] = ReadRecord(path, input.file, offset, extras.offsets);
    // Left before the extras are worked out, so the body goes out without any decoding or removal
    // of lines.
    if (raw) {
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        return kToolDone;
    }
    // The extras are worked out first because the next call takes the body away by move. ShownBody
    // comes before ShownTextUtf8, which decodes what it returns.
    MessageExtras messageExtras = RecordExtras(extras, offset, body);
    const std::string shown = ShownBody(messageExtras, header, std::move(body));
    bool hadZeroBytes = false;
    const std::string text = ShownTextUtf8(messageExtras, shown, hadZeroBytes);
    if (hadZeroBytes) {
        // The warning goes to standard error, so the text on standard output stays as it is and
        // the command still ends as done.
        err << kName << ": " << PlainMessage(kNullBytesWarning) << '\n';
    }
    out << text;
    return kToolDone;
}

int ExportCommand(const fs::path& path, const fs::path& mbox)
{
    const Input input = OpenInput(path, kMessagesFile);
    const ExtrasRecords extras = ReadExtrasRecords(input.file);
    std::string bytes;
    // The whole mbox is gathered in memory and written once at the end, so a record that cannot be
    // read ends the command before OUT is touched. Memory use grows with the size of the export.
    for (const int64_t offset : extras.offsets) {
        if (const ExtrasEntry* entry = extras.build.index.find(offset); entry != nullptr && entry->hidden) {
            continue; // a vote counted into its target: no message
        }
        auto [header, body] = ReadRecord(path, input.file, offset, extras.offsets);
        MessageExtras messageExtras = RecordExtras(extras, offset, body);
        const std::string shown = ShownBody(messageExtras, header, std::move(body));
        bool hadZeroBytes = false;
        bytes += MboxMessage(header, messageExtras, ShownTextUtf8(messageExtras, shown, hadZeroBytes));
    }
    WriteFileAtomically(mbox, bytes);
    return kToolDone;
}

int InfoCommand(const fs::path& path, std::ostream& out, std::ostream& err)
{
    const Input input = OpenInput(path, kControlFile);
    const ControlFileContents contents = ParseControlFile(ReadInputFile(input.file, "a control file"));
    // Printed before the damage is looked at, so that the user gets what could be read even when
    // the command then ends with status 1.
    out << ControlFileJson(contents) << '\n';
    if (!contents.damage.empty()) {
        err << kName << ": " << path.string() << ": " << kDamagedControlFile << contents.damage << '\n';
        return kToolFailed;
    }
    return kToolDone;
}

/// A message script read and parsed; a fault names the script and its line.
std::vector<ScriptMessage> ReadScript(const fs::path& script)
{
    ScriptParse parse = ParseMessageScript(ReadInputFile(script, "a message script"));
    if (!parse.error.empty()) {
        throw ToolFailure(script.string() + ": " + parse.error);
    }
    return std::move(parse.messages);
}

// Wraps BuildRecordFile so that a fault names the script. `firstBlock` is the text for the file's
// opening block: the folder's name for a folder database, a producer line for a packet. The clock
// is read once for the whole file.
std::string RecordFileBytes(std::string_view firstBlock, const std::vector<ScriptMessage>& messages,
                            Numbering numbering, const fs::path& script)
{
    std::string error;
    std::optional<std::string> bytes =
        BuildRecordFile(firstBlock, messages, numbering, SystemClock().now(), error);
    if (!bytes) {
        throw ToolFailure(script.string() + ": " + error);
    }
    return std::move(*bytes);
}

int MakeFolderCommand(const fs::path& outFile, std::string_view folderName, const fs::path& script,
                      std::ostream& err)
{
    // None when a character has no place in code page 437. An empty name and one holding a zero
    // character are refused as well.
    const std::optional<std::string> name = SourceTextToCp437(folderName);
    if (!name || name->empty() || name->find('\0') != std::string::npos) {
        throw UsageError("the folder name should be a text of code page 437 characters.");
    }
    const std::vector<ScriptMessage> messages = ReadScript(script);
    // The script is read and turned into bytes before the write starts, so a faulty script leaves
    // an existing file as it was.
    WriteFileAtomically(outFile, RecordFileBytes(*name, messages, Numbering::conference, script));
    // The file is made under the name the user chose; when the program would look elsewhere, a
    // note says so and the status is still done. Case does not count: tutorial.db passes for
    // TUTORIAL.DB.
    const std::string expected = DatabaseRef::Folder(*name).file();
    if (CompareNoCase(outFile.filename().string(), expected) != 0) {
        err << kName << ": note: Inkwagon looks for the folder \"" << folderName << "\" in the file "
            << Ibm437ToUtf8(expected) << ".\n";
    }
    return kToolDone;
}

std::string TextFileBytes(const fs::path& source)
{
    const std::optional<std::string> bytes = SourceFileToCp437(ReadInputFile(source, "a text file"));
    if (!bytes) {
        throw ToolFailure(source.string() +
                          ": holds a character that code page 437 lacks (or is not UTF-8 text).");
    }
    return *bytes;
}

int MakePacketCommand(const fs::path& outFile, const fs::path& script, const fs::path& control,
                      const std::vector<fs::path>& textFiles)
{
    // The control file is converted first and then parsed, so the check is made on the very bytes
    // that go into the packet. Damage stops the command before anything is written, whereas info
    // only reports it.
    const std::string controlBytes = TextFileBytes(control);
    const ControlFileContents contents = ParseControlFile(controlBytes);
    if (!contents.damage.empty()) {
        throw ToolFailure(control.string() + ": " + std::string(kDamagedControlFile) + contents.damage);
    }
    const std::vector<ScriptMessage> messages = ReadScript(script);
    const std::string messagesBytes = RecordFileBytes(
        std::string("Produced by ") + std::string(kToolVersionText), messages, Numbering::ordinal, script);

    // Holds the members until they are zipped. It is removed when the function returns, by an
    // exception too, so WriteZip has to be done with the files by then.
    const std::unique_ptr<PrivateFolder> dir = MakePrivateDir();
    std::vector<ZipMember> members;
    const auto add = [&](const std::string& name, std::string_view bytes) {
        // Names are compared without regard to case, since members are also looked up that way: a
        // text file named control.dat would clash with CONTROL.DAT. It also keeps one member from
        // overwriting another in the folder.
        for (const ZipMember& member : members) {
            if (CompareNoCase(member.name, name) == 0) {
                throw UsageError("the packet would hold two files named " + name + ".");
            }
        }
        const fs::path file = dir->path() / name;
        WriteFileAtomically(file, bytes);
        members.push_back(ZipMember { name, file });
    };
    // The two fixed members go in before the text files, so in a clash of names it is the text
    // file that is refused.
    add(std::string(kControlFile), controlBytes);
    add(std::string(kMessagesFile), messagesBytes);
    for (const fs::path& source : textFiles) {
        // The folders of the given path are dropped: texts/WELCOME.TXT is stored as WELCOME.TXT. A
        // path ending in a slash has an empty name and is refused.
        const std::string name = source.filename().string();
        if (!IsPlainFileName(name)) {
            throw UsageError("a text file needs a name: \"" + source.string() + "\".");
        }
        add(name, TextFileBytes(source));
    }
    const WriteResult written = WriteZip(outFile, members);
    if (!written.ok) {
        throw ToolFailure(written.reason);
    }
    return kToolDone;
}

// The counts include the command's own name, so "list FILE" is 2. The commands that read args by
// index rely on this check having been made first.
void ExpectArguments(const std::vector<std::string>& args, size_t least, size_t most, std::string_view form)
{
    if (args.size() < least || args.size() > most) {
        throw UsageError(std::string(args.size() < least ? "missing arguments" : "too many arguments") +
                         "; usage: inkwagon-tool " + std::string(form));
    }
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        throw UsageError("no command given.");
    }
    const std::string& command = args.front();
    if (command == "--help" || command == "-h") {
        out << kHelp;
        return kToolDone;
    }
    if (command == "--version") {
        out << kToolVersionText << '\n';
        return kToolDone;
    }
    // Begins behind the command, so "list --help" is a usage error and the word is not taken for a
    // file name.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "--version") {
            throw UsageError(args[i] + " stands alone, before any command.");
        }
    }
    if (command == "list") {
        ExpectArguments(args, 2, 2, "list FILE");
        return ListCommand(args[1], out, err);
    }
    if (command == "show") {
        // The size is tested first, or args[3] could lie beyond the end. A fourth argument other
        // than --raw leaves the most at 3 and is refused as one too many.
        const bool raw = args.size() == 4 && args[3] == "--raw";
        ExpectArguments(args, 3, raw ? 4 : 3, "show FILE OFFSET [--raw]");
        return ShowCommand(args[1], ParseOffset(args[2]), raw, out, err);
    }
    if (command == "export") {
        // The count is checked before args[2] is looked at.
        ExpectArguments(args, 4, 4, "export FILE --mbox OUT");
        if (args[2] != "--mbox") {
            throw UsageError("export writes an mbox file: inkwagon-tool export FILE --mbox OUT");
        }
        return ExportCommand(args[1], args[3]);
    }
    if (command == "info") {
        ExpectArguments(args, 2, 2, "info FILE");
        return InfoCommand(args[1], out, err);
    }
    if (command == "make-folder") {
        ExpectArguments(args, 4, 4, "make-folder OUT.DB \"FOLDER NAME\" SCRIPT");
        return MakeFolderCommand(args[1], args[2], args[3], err);
    }
    if (command == "make-packet") {
        // There is no upper limit, as any number of text files may follow. At least 4 arguments
        // are certain, so begin() + 4 is within the list, and with exactly 4 the text files are
        // none.
        ExpectArguments(args, 4, SIZE_MAX, "make-packet OUT.QWK SCRIPT CONTROL [TEXTFILE...]");
        return MakePacketCommand(args[1], args[2], args[3],
                                 std::vector<fs::path>(args.begin() + 4, args.end()));
    }
    throw UsageError("unknown command \"" + command + "\".");
}

} // namespace

int RunInkwagonTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    int status = kToolFailed;
    // The handlers for the tool's own classes stand before the one for std::exception, from which
    // UsageError and ToolFailure derive; behind it they would never be reached, and a usage error
    // would end with the wrong status.
    try {
        status = Dispatch(args, out, err);
    } catch (const UsageError& e) {
        err << kName << ": " << e.what() << "\nTry 'inkwagon-tool --help' for more.\n";
        return kToolUsageError;
    } catch (const ToolFailure& e) {
        err << kName << ": " << e.what() << '\n';
        return kToolFailed;
    } catch (const FatalFileError& e) {
        err << kName << ": could not " << e.whatFailed() << ' ' << e.path().string();
        // 0 means that the system gave no reason, as after a read that came up short.
        if (e.errorNumber() != 0) {
            err << ": " << std::strerror(e.errorNumber());
        }
        err << '\n';
        return kToolFailed;
    } catch (const std::exception& e) {
        err << kName << ": " << e.what() << '\n';
        return kToolFailed;
    }
    // Output may still wait in the stream's buffer, and a full disk may show only when it is
    // written out. Without the flush and the test, a command could end as done with its output
    // lost. When all went out, the command's own status stands, such as that of info for a damaged
    // control file.
    out.flush();
    if (!out) {
        err << kName << ": the output could not be written.\n";
        return kToolFailed;
    }
    return status;
}

} // namespace iw
