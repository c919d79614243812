// The word list reader on any iw.spl: the dictionary must hold the file's lines (as the shared
// model of the small text files splits them), in order without regard to case,
// and every word read must be found by the look-up.

#include "program/Program.h"
#include "program/StringList.h"
#include "support/FuzzChecks.h"
#include "support/TestProgram.h"
#include "writer/SpellCheck.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using iw::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = iw::fuzz::Bytes(data, size);
    iw::test::TestProgram t;
    iw::test::WriteFile(t.file("IW.SPL"), bytes);
    iw::LoadDictionary(t.program);
    Check(t.prompter.asked().empty(), "a word list that is there asks nothing");

    const std::vector<std::string>& words = t.program.lists.Dictionary.entries();
    std::vector<std::string> expected = iw::fuzz::ExpectedTextLines(bytes, 255);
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
