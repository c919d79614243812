// The tagline file reader on any iw.tag: the lines must be the file's, split as a model written
// apart from the reader says; picking a tagline gives one of them; the Setup Taglines dialog
// lists them sorted; and what the dialog writes back reads as what it wrote.

#include "program/Program.h"
#include "program/StringList.h"
#include "support/FuzzChecks.h"
#include "support/TestProgram.h"
#include "writer/MessageBytes.h"
#include "writer/Taglines.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using iw::fuzz::Check;

bool Holds(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = iw::fuzz::Bytes(data, size);
    const std::vector<std::string> lines = iw::SplitTaglineLines(bytes);
    Check(lines == iw::fuzz::ExpectedTextLines(bytes, iw::kTaglineLineLimit), "the lines are the file's");

    iw::test::TestProgram t;
    iw::Program& program = t.program;
    iw::test::WriteFile(t.file("IW.TAG"), bytes);
    Check(iw::ReadTaglineFile(program) == lines, "the file reads as its bytes split");

    // "Pick in Sequence" takes the line after the current tagline's: the line equal to it, or
    // else the first that begins with it (letter case ignored); the first line when none is.
    for (const bool half : { false, true }) {
        iw::SetTaglineChoice(program.settings, iw::TaglineChoice::in_sequence);
        const std::string current =
            lines.empty() ? std::string("x")
                          : lines.back().substr(0, half ? lines.back().size() / 2 : std::string::npos);
        program.settings.Tagline = current;
        iw::PickTagline(program);
        if (lines.empty()) {
            Check(program.settings.Tagline.empty(), "an empty file gives an empty tagline");
            continue;
        }
        size_t at = std::find(lines.begin(), lines.end(), current) - lines.begin();
        for (size_t i = 0; at == lines.size() && !current.empty() && i < lines.size(); ++i) {
            at = iw::StartsWithNoCase(lines[i], current) ? i : at;
        }
        const size_t next = at == lines.size() ? 0 : (at + 1) % lines.size();
        // A line a message cannot carry is refused, and the tagline stays.
        const bool sendable = iw::UnsendableBytesReason(lines[next]).empty();
        Check(program.settings.Tagline == (sendable ? lines[next] : current), "the next line in sequence");
    }
    // "Pick at Random" takes one of the lines.
    iw::SetTaglineChoice(program.settings, iw::TaglineChoice::at_random);
    const std::string before = program.settings.Tagline;
    iw::PickTagline(program);
    Check(lines.empty() ? program.settings.Tagline.empty()
                        : Holds(lines, program.settings.Tagline) || program.settings.Tagline == before,
          "the tagline picked is a line of the file, or stays");
    Check(iw::UnsendableBytesReason(program.settings.Tagline).empty() ||
              iw::UnsendableBytesReason(before).empty() == false,
          "no tagline picked holds a byte a message cannot carry");
    const bool allSendable = std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
        return iw::UnsendableBytesReason(line).empty();
    });
    Check(!allSendable || t.prompter.messages().empty(), "an existing file is read without a word");

    iw::TaglinesSetup setup(program);
    Check(setup.count() == static_cast<int>(lines.size()), "the dialog lists every line");
    const std::vector<std::string> entries = setup.entries();
    Check(std::is_sorted(entries.begin(), entries.end(), iw::LessNoCase {}), "the dialog lists them sorted");
    Check(setup.position() >= -1 && setup.position() < setup.count(), "the position is an entry or none");

    // Adding a line rewrites the file from the list, which then reads back as the list.
    std::string added = lines.empty() ? std::string("new") : lines.front().substr(0, 200) + "\xB0new";
    setup.setEntryText(added);
    setup.add();
    if (!iw::UnsendableBytesReason(added.substr(0, iw::kTaglineAddLimit)).empty()) {
        Check(setup.count() == static_cast<int>(lines.size()), "a line a message cannot carry is not added");
        return 0;
    }
    Check(iw::ReadTaglineFile(program) == setup.entries(), "the rewritten file holds the list");
    Check(setup.count() == static_cast<int>(lines.size()) + 1 ||
              setup.count() == static_cast<int>(lines.size()),
          "an add adds one line at most");
    return 0;
}
