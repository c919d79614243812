// RenderBody on any body: the message area must hold exactly the body's lines, each ended by
// CR LF, as a model written apart from the view says; then the colour view is computed over
// them with whichever painter the marks choose.

#include "program/Program.h"
#include "reader/MessageView.h"
#include "store/QwkRecord.h"
#include "support/FuzzChecks.h"
#include "support/TestProgram.h"

#include <string>
#include <string_view>

namespace {

using iw::fuzz::Check;

/// The text of a body that holds no zero byte: nothing when no line end follows its first
/// byte; else its bytes up to its last line end, each line end after the first byte as CR LF.
std::string ExpectedText(std::string_view body)
{
    const size_t last = body.rfind(iw::LineEnd);
    if (body.size() < 2 || last == std::string_view::npos || last == 0) {
        return {};
    }
    std::string text(1, body[0]);
    for (size_t i = 1; i <= last; ++i) {
        if (body[i] == iw::LineEnd) {
            text += "\r\n";
        } else {
            text += body[i];
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body = iw::fuzz::Bytes(data, size);
    iw::test::TestProgram t;
    iw::Program& program = t.program;

    iw::RenderBody(program, body);

    const std::string_view text = body.substr(0, body.find('\0'));
    std::string expected = ExpectedText(text);
    const bool warned = expected.empty() && text.size() < body.size();
    if (warned) {
        std::string rebuilt(body);
        for (char& byte : rebuilt) {
            byte = byte == '\0' ? ' ' : byte;
        }
        if (body.back() == '\0') {
            rebuilt.back() = iw::LineEnd;
        }
        expected = ExpectedText(rebuilt);
    }
    expected.resize(std::min(expected.size(), static_cast<size_t>(program.ports.messageArea.capacity())));
    const std::string shown = program.ports.messageArea.text();
    Check(shown == expected, "the message area holds the body's lines");
    Check(t.prompter.messages().size() == (warned ? 1U : 0U), "zero bytes are told once");
    if (program.run.HasPcbCodes) {
        Check(shown.find("@X") != std::string::npos, "PCBoard codes were seen");
    }
    if (program.run.HasAnsiCodes) {
        Check(shown.find("\x1B[") != std::string::npos, "ANSI codes were seen");
    }

    iw::ChooseColorView(program);
    const iw::Paint paint = iw::ComputeColorView(program, 720, 520);
    const iw::ClientSize client { 720, 520 };
    for (const iw::Cell& cell : paint.cells) {
        Check(cell.row >= 0 && cell.row < iw::ColorViewRows(client), "a cell in a drawn row");
        Check(cell.column >= 0 && cell.column < iw::ColorViewColumns(client), "a cell in a drawn column");
        Check(cell.foreground < 16 && cell.background < 16, "cell colours from the palette");
    }
    return 0;
}
