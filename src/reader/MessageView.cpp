#include "reader/MessageView.h"

#include "platform/BlockFile.h"
#include "platform/FatalFileError.h"
#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "reader/BodyLines.h"
#include "reader/ColorCodes.h"
#include "reader/ColorView.h"
#include "reader/Loading.h"
#include "reader/Painters.h"
#include "store/DatabaseFiles.h"
#include "store/PacketExtras.h"
#include "store/QwkRecord.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace iw {

namespace {

/// The header strip's left values begin at this x; the right-hand column's labels at least at
/// kRightColumnLeft, its values kRightValueIndent further, where the conference text may run to
/// the strip's right end; the right-hand values keep at least kRightValueRoom cells.
constexpr int kFieldTextLeft = 75;
constexpr int kRightColumnLeft = 300;
constexpr int kRightValueIndent = 65;
constexpr int kRightValueRoom = 20;
constexpr size_t kHeaderFieldWidth = 25;
constexpr int kHeaderStripRightMargin = 65 + 8;
constexpr int kHeaderCellWidth = 8;
constexpr std::string_view kCutMark = "..";

/// Whether the body goes on beyond the `shown` bytes read of it with further lines: a line end
/// before the first zero byte of the rest, which is read in pieces (nothing of it is kept).
template <typename ReadPiece>
bool RestHoldsLines(std::string_view shown, int64_t rest, ReadPiece readPiece)
{
    if (shown.find('\0') != std::string_view::npos) {
        return false; // the text ends within what is shown
    }
    constexpr int64_t kPiece = 64 * 1024;
    for (int64_t at = 0; at < rest; at += kPiece) {
        const std::string piece = readPiece(at, std::min(kPiece, rest - at));
        const size_t zero = piece.find('\0');
        if (std::string_view(piece).substr(0, zero).find(LineEnd) != std::string_view::npos) {
            return true;
        }
        if (zero != std::string::npos) {
            return false;
        }
    }
    return false;
}

/// Whether the first L bytes of `to`, L being the user name's length, occur in the user name.
bool IsToUser(std::string_view to, std::string_view userName)
{
    return !userName.empty() && userName.find(to.substr(0, userName.size())) != std::string_view::npos;
}

void PlayShowSounds(Program& program)
{
    RunState& run = program.run;
    const bool firstPosition = program.settings.MessagePosition == 1;
    if (IsToUser(program.header.field(HeaderField::to), program.userName()) && !firstPosition &&
        run.ReadingList == ReadingListKind::all) {
        PlaySoundFile(program, "redalert.wav");
    } else if (run.CurrentConference != run.SoundConference && !firstPosition) {
        run.SoundConference = run.CurrentConference;
        PlaySoundFile(program, "hugearpg.wav");
    }
}

} // namespace

void ShowMessage(Program& program)
{
    MessageArea& area = program.ports.messageArea;
    area.setShown(false);
    area.setText("");
    program.run.RepliedNumber.clear(); // a message shown is no longer being answered
    program.extras = {};

    const std::optional<std::filesystem::path> path = CurrentDatabaseFile(program);
    if (!path) {
        return;
    }
    std::string body;
    bool goesOn = false;
    {
        std::optional<BlockFile> file;
        try {
            file.emplace(*path);
        } catch (const FatalFileError& error) {
            if (error.errorNumber() != ENOENT) {
                throw;
            }
            program.lists.Loaded.reset(); // gone since it was loaded: no database file
            return;
        }
        const std::optional<int64_t> offset = ShownMessageOffset(program);
        if (!offset) {
            file.reset(); // closed before the box waits for the user
            program.ports.prompter.tell(kSeekErrorText);
            return;
        }
        const std::string block = file->readExactly(*offset, kBlockSize);
        SplitHeader(block, program.header);
        program.run.CurrentConference = program.header.conference;
        // The body's first kShownBodyBytes are read when the record lies within the file; a
        // record cut short by a change of the file since it was loaded shows its header only.
        if (IsRecordAt(program.header.block_count, *offset, file->size())) {
            const int64_t length = static_cast<int64_t>(program.header.block_count - 1) * kBlockSize;
            const int64_t bodyStart = *offset + static_cast<int64_t>(kBlockSize);
            body = file->readExactly(bodyStart, static_cast<size_t>(std::min(length, kShownBodyBytes)));
            const int64_t restStart = bodyStart + static_cast<int64_t>(body.size());
            goesOn = RestHoldsLines(body, length - static_cast<int64_t>(body.size()),
                                    [&](int64_t at, int64_t size) {
                                        return file->readExactly(restStart + at, static_cast<size_t>(size));
                                    });
        }
        body = BodyToShow(program, *offset, block, std::move(body));
    }

    RenderBody(program, body, goesOn);
    program.ports.window.redraw(); // the header strip
    PaintMessageArea(program);
    SyncLists(program);
    PlayShowSounds(program);
    if (program.messageShown) {
        program.messageShown(program);
    }
}

void RenderBody(Program& program, std::string_view body, bool goesOn)
{
    const bool unicode = program.extras.Utf8;
    BodyLines lines = unicode ? ComposeUtf8BodyLines(body, kShownLines) : ComposeBodyLines(body, kShownLines);
    if (lines.hadZeroBytes) {
        program.ports.prompter.tell(kNullBytesWarning);
    }
    if (lines.cut || goesOn) {
        lines.text += kMessageCutNote;
    }
    if (unicode) {
        program.ports.messageArea.setUnicodeText(lines.text);
    } else {
        program.ports.messageArea.setText(lines.text);
    }
    program.run.ShownUnicode = unicode;
    program.run.HasPcbCodes = lines.hasPcbCodes;
    program.run.HasAnsiCodes = lines.hasAnsiCodes;
    MarkOtherColorCodes(program.run, lines.text);
}

void MarkOtherColorCodes(RunState& run, std::string_view text)
{
    const ColorCodeSet codes = FindColorCodes(text);
    run.HasCtrlACodes = codes.ctrlA;
    run.HasHeartCodes = codes.heart;
    run.HasPipeCodes = codes.pipe;
    run.ViewTop = 0; // a new text is read from its top
}

void PaintMessageArea(Program& program)
{
    if (!program.run.ColorView) {
        program.ports.messageArea.setShown(true);
        return;
    }
    program.ports.messageArea.setShown(false);
    program.ports.window.redraw();
}

Paint ComputeColorView(const Program& program, int width, int height)
{
    ColorViewCache cache;
    return ComputeColorView(program, width, height, cache);
}

std::string FitConferenceName(std::string_view entry, size_t columns)
{
    if (entry.size() <= columns) {
        return std::string(entry);
    }
    // The number after the last " - " stays whole; the name before it gives way.
    const size_t dash = entry.rfind(" - ");
    const std::string_view tail = dash == std::string_view::npos ? std::string_view() : entry.substr(dash);
    if (tail.size() + kCutMark.size() >= columns) {
        return std::string(tail.empty() ? entry.substr(0, columns) : tail);
    }
    std::string fitted(entry.substr(0, columns - tail.size() - kCutMark.size()));
    fitted += kCutMark;
    fitted += tail;
    return fitted;
}

Paint ComputeHeaderStrip(const Program& program, int width)
{
    // Whole names and subjects move the right-hand column out as far as the strip allows, and
    // are cut, marked "..", where even that is not enough.
    CurrentHeader header = program.header;
    size_t longest = 0;
    for (auto [field, whole] : { std::pair { HeaderField::to, &MessageExtras::ToFull },
                                 std::pair { HeaderField::from, &MessageExtras::FromFull },
                                 std::pair { HeaderField::subject, &MessageExtras::SubjectFull } }) {
        std::string& shown = header.field(field);
        shown = WholeOr(program.extras, program.extras.*whole, shown);
        longest = std::max(longest, shown.size());
    }
    const int wanted = kFieldTextLeft + static_cast<int>(longest) * kHeaderCellWidth + kHeaderCellWidth;
    const int widest =
        width - kHeaderStripRightMargin - kRightValueIndent - kRightValueRoom * kHeaderCellWidth;
    const int right = std::max(kRightColumnLeft, std::min(wanted, widest));
    const auto fieldRoom = static_cast<size_t>((right - kFieldTextLeft) / kHeaderCellWidth - 1);
    for (HeaderField field : { HeaderField::to, HeaderField::from, HeaderField::subject }) {
        std::string& shown = header.field(field);
        if (shown.size() > fieldRoom && shown.size() > kHeaderFieldWidth) {
            shown.resize(std::max(fieldRoom, kHeaderFieldWidth) - kCutMark.size());
            shown += kCutMark;
        }
    }
    const int room = (width - kHeaderStripRightMargin - (right + kRightValueIndent)) / kHeaderCellWidth;
    const std::string conference = FitConferenceName(
        program.conferences.NameOf(program.run.CurrentConference), static_cast<size_t>(std::max(room, 0)));
    HeaderStripValues values { header, program.run.MessageCount, program.settings.MessagePosition,
                               ReadingListLength(program), conference };
    values.rightColumn = right;
    return PaintHeader(values, width);
}

void ChooseColorView(Program& program)
{
    program.run.ColorView = true;
    PaintMessageArea(program);
}

void ChooseEditView(Program& program)
{
    program.run.ColorView = false;
    PaintMessageArea(program);
}

void PressOnClientArea(Program& program, MouseButton button, int y)
{
    if (y >= kHeaderStripBottom) {
        return;
    }
    if (button == MouseButton::left) {
        ChooseEditView(program);
    } else if (button == MouseButton::right) {
        ChooseColorView(program);
    }
}

} // namespace iw
