// The word list reader on any iw.spl: the dictionary must hold the file's lines (split as the
// tagline file is, a model written apart from the reader), in order without regard to case,
// and every word read must be found by the look-up.

#include "shell/Program.h"
#include "store/StringList.h"
#include "support/FuzzChecks.h"
#include "support/TestProgram.h"
#include "writer/SpellCheck.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using iw::fuzz::Check;

/// Lines at CR LF, CR or LF; each cut to 255 characters; a break at the very end starts none.
std::vector<std::string> ExpectedLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            open = true;
            if (line.size() < 255) {
                line += c;
            }
        }
    }
    if (open) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = iw::fuzz::Bytes(data, size);
    iw::test::TestProgram t;
    iw::test::WriteFile(t.file("IW.SPL"), bytes);
    iw::LoadWordList(t.program);
    Check(t.prompter.asked().empty(), "a word list that is there asks nothing");

    const std::vector<std::string>& words = t.program.lists.Dictionary.entries();
    std::vector<std::string> expected = ExpectedLines(bytes);
    std::vector<std::string> sortedWords = words;
    std::sort(expected.begin(), expected.end());
    std::sort(sortedWords.begin(), sortedWords.end());
    Check(sortedWords == expected, "the dictionary holds exactly the file's lines");
    Check(std::is_sorted(
              words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return iw::CompareNoCase(a, b) < 0; }),
          "the dictionary is in order, letter case ignored");

    for (const std::string& word : words) {
        // A word that is only apostrophes, or begins or ends with one, is looked up without
        // them; the rest must be found as they stand.
        if (!word.empty() && word.front() != '\'' && word.back() != '\'') {
            Check(iw::LookUpWord(t.program, word), "every word read is found");
        }
    }
    return 0;
}
