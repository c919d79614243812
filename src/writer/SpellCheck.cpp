#include "writer/SpellCheck.h"

#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"
#include "writer/Taglines.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace iw {

void LoadWordList(Program& program)
{
    const std::optional<std::filesystem::path> file = FindEntry(program.startupDir(), kWordListFileName);
    if (!file) {
        program.ports.prompter.tell(kNoWordList);
        return;
    }
    const TextFileBytes read = ReadTextFile(*file);
    if (!read.refusal.empty()) {
        program.ports.prompter.tell(read.refusal + std::string(kWordListKept));
        return;
    }
    std::vector<std::string> words = SplitTaglineLines(read.bytes, kTaglineLineLimit);
    // One sort instead of an insert per word: a stable sort puts equal words in file order, as
    // inserting each after its equals would.
    std::stable_sort(words.begin(), words.end(), LessNoCase {});
    program.lists.Dictionary.assign(std::move(words));
}

bool LookUpWord(const Program& program, std::string_view word)
{
    if (!word.empty() && word.front() == '\'') {
        word.remove_prefix(1);
    }
    if (!word.empty() && word.back() == '\'') {
        word.remove_suffix(1);
    }
    const std::vector<std::string>& words = program.lists.Dictionary.entries();
    const auto it = std::lower_bound(words.begin(), words.end(), word, LessNoCase {});
    return it != words.end() && CompareNoCase(*it, word) == 0;
}

} // namespace iw
