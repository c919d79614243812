// The control file reader on any bytes: ParseControlFile must keep its promises (texts of at
// most 20 characters, tables of one size, the conference count's text), its JSON print must be
// JSON, and reading the file as a packet's control.dat must derive reply file names that
// cannot leave the WORK and REP directories.

#include "program/Program.h"
#include "startup/ControlFile.h"
#include "support/FuzzChecks.h"
#include "support/TestProgram.h"
#include "tool/RecordDump.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using iw::fuzz::Check;

/// A plain file name: not empty, no directory part, not "." or "..".
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

/// The first ten lines of a control file as its packet info reads them: the text before any
/// Ctrl-Z, split at LF, each without a CR at its end; a missing line is empty.
std::vector<std::string> FirstLines(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::vector<std::string> lines;
    size_t at = 0;
    while (lines.size() < 10 && at < bytes.size()) {
        size_t lf = bytes.find('\n', at);
        std::string_view line =
            bytes.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        at = lf == std::string_view::npos ? bytes.size() : lf + 1;
    }
    lines.resize(10);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = iw::fuzz::Bytes(data, size);
    const iw::ControlFileContents contents = iw::ParseControlFile(bytes);

    for (int e = 0; e < iw::PacketInfoTexts::conferences; ++e) {
        Check(contents.info.texts[static_cast<size_t>(e)].size() <= 20,
              "a packet info text of 20 characters");
    }
    const std::vector<std::string> first = FirstLines(bytes);
    for (int e = 0; e < 7; ++e) {
        Check(contents.info.texts[static_cast<size_t>(e)] == first[static_cast<size_t>(e)].substr(0, 20),
              "lines 1 to 7 give the first seven texts");
    }
    Check(contents.info[iw::PacketInfoTexts::messages] == first[9].substr(0, 20),
          "line 10 gives the eighth text");
    const iw::ConferenceTables& tables = contents.conferences;
    Check(tables.numbers.size() == tables.names.size(), "the two tables have one size");
    Check(contents.lastConferenceIndex == static_cast<int32_t>(tables.numbers.size()) - 1,
          "lastConferenceIndex is the tables' size less one");
    Check(contents.lastConferenceIndex <= 32767, "at most 32768 conferences");
    Check(contents.info[iw::PacketInfoTexts::conferences] == std::to_string(contents.lastConferenceIndex),
          "the Conferences text");
    if (!tables.numbers.empty()) {
        (void)tables.NameOf(0);
        (void)tables.NameOf(static_cast<int32_t>(tables.numbers.size()) - 1);
    }

    const std::string id = iw::BbsIdOf(contents.info[iw::PacketInfoTexts::packet_id]);
    if (iw::IsPlainBbsId(id)) {
        Check(id.size() >= 1 && id.size() <= iw::kMaxBbsIdLength && IsPlainName(id) && id.front() != '.',
              "a plain BBS id names a plain file");
    }

    const std::string json = iw::ControlFileJson(contents);
    Check(iw::fuzz::IsValidJson(json) && json.front() == '{', "the control file prints as a JSON object");

    // As the packet's control.dat (named in another case, which is found all the same).
    iw::test::TestProgram t;
    iw::Program& program = t.program;
    program.paths.WorkDir = t.file("WORK").string();
    iw::test::WriteFile(t.file("WORK") / "Control.Dat", bytes);
    iw::ReadPacketControl(program);
    // The load that follows the read of a packet with a BBS name counts the messages (none
    // here) into the Messages text.
    iw::PacketInfoTexts info = program.settings.PacketInfo;
    if (!info[iw::PacketInfoTexts::bbs_name].empty()) {
        Check(info[iw::PacketInfoTexts::messages] == "0", "no database, no messages");
    }
    info[iw::PacketInfoTexts::messages] = contents.info[iw::PacketInfoTexts::messages];
    Check(info.texts == contents.info.texts, "the packet info is the file's");
    Check(program.conferences.numbers == tables.numbers && program.conferences.names == tables.names,
          "the conference tables are the file's");
    Check(t.prompter.messages().size() <= (contents.damage.empty() ? 0U : 1U), "damage is told once");
    const iw::RunState& run = program.run;
    if (run.BoardId && run.BoardId->id) {
        const iw::BbsId& board = *run.BoardId->id;
        Check(run.BoardId->problem.empty(), "a usable id has no problem");
        Check(IsPlainName(board.ReplyFileName()) && IsPlainName(board.ReplyPacketName()),
              "the reply names stay in their directories");
        Check(board.ReplyFileName().size() < 16, "the reply file name fits the settings' DatabaseFile");
    } else if (run.BoardId) {
        Check(!run.BoardId->problem.empty(), "an unusable id says why");
    }
    return 0;
}
