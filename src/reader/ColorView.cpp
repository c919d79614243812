#include "reader/ColorView.h"

#include "platform/FatalFileError.h"
#include "program/Program.h"
#include "reader/MessageView.h"
#include "reader/Painters.h"
#include "reader/ViewChoicesFile.h"
#include "store/QwkRecord.h"

#include <algorithm>

namespace iw {

namespace {

/// The rows and columns of cells `scale` times the 8 by 12 cell that fit `size`, the columns
/// leaving room for the scroll bar when it is shown.
ColorViewFrame Fit(ClientSize size, int scale, bool scrollBar)
{
    ColorViewFrame frame;
    frame.scale = scale;
    frame.scrollBar = scrollBar;
    frame.rows = std::max(0, (size.height - 93) / (kCellHeight * scale));
    frame.columns = std::max(0, (size.width - 66 - (scrollBar ? kScrollBarRoom : 0)) / (kCellWidth * scale));
    return frame;
}

ViewLayout LayOut(const Program& program, const ViewLines& text, int columns)
{
    const RunState& run = program.run;
    const WrapOptions options { columns, program.view.WrapLines };
    const ColorCodeSet others { false, run.HasCtrlACodes, run.HasHeartCodes, run.HasPipeCodes };
    if (run.HasPcbCodes) {
        ColorCodeSet codes = others;
        codes.pcBoard = true;
        return LayOutCoded(text, options, codes);
    }
    if (run.HasAnsiCodes) {
        return LayOutAnsi(text, program.view.WrapLines);
    }
    if (others.any()) {
        return LayOutCoded(text, options, others);
    }
    return LayOutPlain(text, options, program.colors, program.header.field(HeaderField::to));
}

/// The most of the message area the colour view lays out: the lines a message shows at most,
/// in at most twice the bytes of a body shown, so that a huge text pasted into the editor
/// cannot take the memory of its cells (16 bytes a character).
constexpr int64_t kLaidOutBytes = 2 * kShownBodyBytes;

/// The text the colour view shows, as bytes of CR LF text (or UTF-8 when the area holds a
/// UTF-8 message).
ViewLines ReadShownText(const Program& program)
{
    const MessageArea& area = program.ports.messageArea;
    if (program.run.ShownUnicode) {
        return SplitViewLines(area.unicodeText(), true); // a message shown, within its limits
    }
    const int lines = area.lineCount();
    if (lines <= 0) {
        return ViewLines {};
    }
    const int last = std::min(lines, static_cast<int>(kShownLines) + 1);
    const int end =
        last < lines ? area.lineStart(last) : area.lineStart(lines - 1) + area.lineLength(lines - 1);
    return SplitViewLines(area.textRange(0, static_cast<int>(std::min<int64_t>(end, kLaidOutBytes))), false);
}

int ClampedZoom(int zoom)
{
    return std::clamp(zoom, kLeastZoom, kMostZoom);
}

/// Takes the choice and keeps it for the next run; a choice that cannot be kept is still
/// used in this run, and the user is told.
void ChooseView(Program& program, ViewChoices choices)
{
    if (choices == program.view) {
        return;
    }
    program.view = choices;
    program.run.ViewTop = 0;
    program.ports.window.redraw();
    try {
        SaveViewChoices(program);
    } catch (const FatalFileError& error) {
        program.ports.prompter.tell(std::string(kViewChoicesNotKept) + "\r\n" + error.report());
    }
}

} // namespace

bool ColorViewCache::Key::operator==(const Key& other) const
{
    return revision == other.revision && width == other.width && height == other.height &&
           zoom == other.zoom && wrap == other.wrap && unicode == other.unicode && pcb == other.pcb &&
           ansi == other.ansi && codes == other.codes && colors.background == other.colors.background &&
           colors.message == other.colors.message && colors.quote == other.colors.quote &&
           colors.tagline == other.colors.tagline && to == other.to;
}

const ViewLayout& ColorViewCache::layout(const Program& program, ClientSize size, ColorViewFrame& frame)
{
    const RunState& run = program.run;
    const MessageArea& area = program.ports.messageArea;
    Key key { area.revision(),
              size.width,
              size.height,
              ClampedZoom(program.view.Zoom),
              program.view.WrapLines,
              run.ShownUnicode,
              run.HasPcbCodes,
              run.HasAnsiCodes,
              ColorCodeSet { false, run.HasCtrlACodes, run.HasHeartCodes, run.HasPipeCodes },
              program.colors,
              program.header.field(HeaderField::to) };
    if (!valid_ || !(key == key_)) {
        const ViewLines text = ReadShownText(program);
        frame_ = Fit(size, key.zoom, false);
        layout_ = LayOut(program, text, frame_.columns);
        if (static_cast<int>(layout_.rows.size()) > frame_.rows) {
            // The scroll bar takes its room; the rows only grow with fewer columns.
            frame_ = Fit(size, key.zoom, true);
            if (program.view.WrapLines) {
                layout_ = LayOut(program, text, frame_.columns);
            }
        }
        frame_.totalRows = static_cast<int>(layout_.rows.size());
        key_ = std::move(key);
        valid_ = true;
    }
    frame = frame_;
    frame.top = std::clamp(run.ViewTop, 0, frame.lastTop());
    return layout_;
}

ColorViewFrame FrameColorView(const Program& program, ClientSize size, ColorViewCache& cache)
{
    ColorViewFrame frame;
    cache.layout(program, size, frame);
    return frame;
}

std::string ViewPositionText(const ColorViewFrame& frame)
{
    return "Line " + std::to_string(frame.top + 1) + " of " + std::to_string(frame.totalRows);
}

Paint ComputeColorView(const Program& program, int width, int height, ColorViewCache& cache)
{
    if (!program.run.ColorView) {
        return {};
    }
    const ClientSize size { width, height };
    ColorViewFrame frame;
    const ViewLayout& layout = cache.layout(program, size, frame);
    Paint paint;
    paint.cellScale = frame.scale;
    const bool plain = !program.run.HasPcbCodes && !program.run.HasAnsiCodes && !program.run.HasCtrlACodes &&
                       !program.run.HasHeartCodes && !program.run.HasPipeCodes;
    const int fill = plain ? program.colors.background & 15 : 0;
    paint.fills.push_back(MessageAreaFill(size, PaintColor::Palette(fill)));
    PaintRows(layout, frame.top, frame.rows, frame.columns, paint.cells);
    if (frame.scrollBar) {
        std::string text = ViewPositionText(frame);
        const int x = width - 65 - kCellWidth - kCellWidth * static_cast<int>(text.size());
        paint.runs.push_back(TextRun { x, kPositionTextTop, std::move(text), kHeaderWhite, kHeaderBlue });
    }
    return paint;
}

void ScrollColorViewTo(Program& program, ColorViewCache& cache, ClientSize size, int top)
{
    const ColorViewFrame frame = FrameColorView(program, size, cache);
    const int moved = std::clamp(top, 0, frame.lastTop());
    if (moved != frame.top || moved != program.run.ViewTop) {
        program.run.ViewTop = moved;
        program.ports.window.redraw();
    }
}

void ScrollColorView(Program& program, ColorViewCache& cache, ClientSize size, ScrollStep step, int count)
{
    const ColorViewFrame frame = FrameColorView(program, size, cache);
    const int page = std::max(frame.rows - 1, 1); // a page step keeps one row in sight
    int top = frame.top;
    switch (step) {
    case ScrollStep::line_up:
        top -= count;
        break;
    case ScrollStep::line_down:
        top += count;
        break;
    case ScrollStep::page_up:
        top -= page;
        break;
    case ScrollStep::page_down:
        top += page;
        break;
    case ScrollStep::home:
        top = 0;
        break;
    case ScrollStep::end:
        top = frame.lastTop();
        break;
    }
    ScrollColorViewTo(program, cache, size, top);
}

void ZoomViewIn(Program& program)
{
    ChooseView(program, ViewChoices { ClampedZoom(program.view.Zoom + 1), program.view.WrapLines });
}

void ZoomViewOut(Program& program)
{
    ChooseView(program, ViewChoices { ClampedZoom(program.view.Zoom - 1), program.view.WrapLines });
}

void ZoomViewNormal(Program& program)
{
    ChooseView(program, ViewChoices { kLeastZoom, program.view.WrapLines });
}

void ToggleLineWrap(Program& program)
{
    ChooseView(program, ViewChoices { program.view.Zoom, !program.view.WrapLines });
}

} // namespace iw
