/*
 * Turns either the message area or every record of the loaded database into plain text lines,
 * saves them as a print file and passes them to the print service. PrintBuffer drives it: the
 * dialog must have been accepted through ok() before any text is gathered. Lines travel as code
 * page 437 bytes without line ends, and PrintBuffer alone joins them with CR LF. The file is
 * written before the printer is looked for, so the text is on disk even when no job can be made.
 */
#include "accessories/Printing.h"

#include "platform/BlockFile.h"
#include "platform/Cp437.h"
#include "platform/Files.h"
#include "program/Program.h"
#include "reader/BodyLines.h"
#include "store/QwkRecord.h"
#include "store/RecordWalk.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace iw {

namespace {

constexpr std::string_view kCrLf = "\r\n";
/// A form feed between the messages of a whole database: each begins a page.
constexpr std::string_view kNewPage = "\f";
constexpr size_t kLabelWidth = 8;
// Counts the value only: with the label the left column is 42 characters, which is where Num, Conf
// and Ref begin.
constexpr size_t kFieldWidth = 34;

// Spaces and NULs are stripped in any mixture, so a field of padding alone becomes empty; leading
// blanks stay.
std::string TrimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

// `width` includes the label and only pads, so a long value is kept whole and pushes whatever
// follows to the right. "To" with "ALL" and width 42 gives "To", 6 spaces, "ALL" and 31 spaces;
// width 0 adds no padding.
std::string Labelled(std::string_view label, std::string_view value, size_t width)
{
    std::string text(label);
    text.resize(kLabelWidth, ' ');
    text += TrimRight(value);
    if (text.size() < width) {
        text.resize(width, ' ');
    }
    return text;
}

// Splits at CR LF pairs only; a lone CR or LF stays inside its line. "A\r\nB\r\n" gives "A", "B"
// and an empty line, and empty text gives one empty line.
std::vector<std::string> SplitAreaLines(std::string_view text)
{
    std::vector<std::string> lines;
    for (;;) {
        const size_t end = text.find(kCrLf);
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return lines;
        }
        text.remove_prefix(end + kCrLf.size());
    }
}

/// Every record of `file` (header lines and text), a page each.
std::vector<std::string> DatabasePrintLines(const Program& program, const std::filesystem::path& file)
{
    // Collects positions only; the records are read after the walk. Damaged stretches add no
    // lines.
    struct Collect final : RecordVisitor {
        std::vector<std::pair<int64_t, int32_t>> records;
        void record(int64_t offset, std::string_view, int32_t blocks) override
        {
            records.emplace_back(offset, blocks);
        }
        void damaged(int64_t, int64_t) override {}
    } collect;
    WalkRecordFile(file, collect);

    const BlockFile blocks(file);
    std::vector<std::string> lines;
    for (const auto& [offset, count] : collect.records) {
        // `count` is in 128-byte blocks and includes the header block: 3 blocks read 384 bytes,
        // 128 of header and 256 of text. The cast comes first so that the product is not computed
        // in 32-bit int.
        const std::string record = blocks.readExactly(offset, static_cast<size_t>(count) * 128);
        CurrentHeader header;
        SplitHeader(std::string_view(record).substr(0, 128), header);
        std::vector<std::string> head = HeaderPrintLines(program, header, ParseConference(record));
        // The first record gets no form feed, which would put an empty page in front. front()
        // relies on HeaderPrintLines always giving four lines.
        if (!lines.empty()) {
            head.front().insert(0, kNewPage);
        }
        lines.insert(lines.end(), std::make_move_iterator(head.begin()), std::make_move_iterator(head.end()));
        lines.emplace_back();
        const BodyLines body =
            ComposeBodyLines(std::string_view(record).substr(128), std::numeric_limits<size_t>::max());
        std::vector<std::string> text = SplitAreaLines(body.text);
        if (!text.empty() && text.back().empty()) {
            text.pop_back(); // the CR LF after the last line
        }
        lines.insert(lines.end(), std::make_move_iterator(text.begin()), std::make_move_iterator(text.end()));
    }
    return lines;
}

} // namespace

// The number must fill the whole field: "", " 2", "+2", "2x" and "100" are refused, while "007"
// gives 7. A refusal leaves copies_ and accepted_ as they were.
bool PrintMessageModel::ok()
{
    int copies = 0;
    const std::string_view text = copiesText;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), copies);
    if (error != std::errc() || end != text.data() + text.size() || copies < 1 || copies > kMostCopies) {
        program_.ports.prompter.tell("Copies must be a whole number from 1 to 99.");
        return false;
    }
    copies_ = copies;
    accepted_ = true;
    return true;
}

std::vector<std::string> HeaderPrintLines(const Program& program, const CurrentHeader& header,
                                          int32_t conference)
{
    using F = HeaderField;
    std::vector<std::string> lines {
        Labelled("Date", header.field(F::date) + " " + header.field(F::time), kLabelWidth + kFieldWidth) +
            Labelled("Num", header.field(F::number), 0),
        Labelled("To", header.field(F::to), kLabelWidth + kFieldWidth) +
            Labelled("Conf", program.conferences.NameOf(conference), 0),
        Labelled("From", header.field(F::from), kLabelWidth + kFieldWidth) +
            Labelled("Ref", header.field(F::reference), 0),
        Labelled("Subj", header.field(F::subject), 0),
    };
    // An empty right-hand field would otherwise leave its label's padding at the line's end.
    for (std::string& line : lines) {
        line = TrimRight(line);
    }
    return lines;
}

std::vector<std::string> MessagePrintLines(const Program& program, bool header, bool body)
{
    std::vector<std::string> lines;
    if (header) {
        lines = HeaderPrintLines(program, program.header, program.run.CurrentConference);
        if (body) {
            lines.emplace_back();
        }
    }
    // With neither box ticked the body is still printed; only a header ticked alone leaves it out.
    if (body || !header) {
        // Every line of the message area, whole; an empty area is one empty line.
        for (std::string& line : SplitAreaLines(program.ports.messageArea.text())) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

void PrintBuffer(Program& program)
{
    PrintMessageModel model(program);
    program.ports.dialogs.run(program, model);
    if (!model.accepted()) {
        return;
    }
    std::vector<std::string> lines;
    if (model.entireDatabase) {
        if (!program.lists.Loaded) {
            program.ports.prompter.tell("No database is open, so there is nothing to print.");
            return;
        }
        program.ports.window.setBusy(true);
        lines = DatabasePrintLines(program, program.lists.Loaded->path);
        program.ports.window.setBusy(false);
    } else {
        lines = MessagePrintLines(program, model.header, model.body);
    }

    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += kCrLf;
    }
    const std::filesystem::path file = std::filesystem::path(program.paths.WorkDir) / kPrintFileName;
    WriteFileAtomically(file, bytes);

    if (program.ports.printer == nullptr) {
        program.ports.prompter.tell("The message was not printed: there is no print service on this system. "
                                    "It is in " +
                                    file.string() + ".");
        return;
    }
    // The job gets UTF-8 text, while the file keeps the code page 437 bytes.
    const PrintOutcome outcome = program.ports.printer->print(
        PrintJob { Cp437ToUtf8(bytes), std::string(kPrintJobTitle), model.copies() });
    if (outcome.printed) {
        program.ports.prompter.tell(
            "Printed on " + outcome.printer + " as job " + std::to_string(outcome.job) +
            (model.copies() > 1 ? " (" + std::to_string(model.copies()) + " copies)." : "."));
    } else {
        program.ports.prompter.tell("The message was not printed: " + outcome.reason);
    }
}

} // namespace iw
