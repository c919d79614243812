#pragma once
// The spell checker's word list: iw.spl in the start-up directory, one word per line, lines
// ended by CR LF (a lone LF or CR is taken as a line end too), each read with at most 255
// characters. In memory the words are kept in alphabetical order, letter case ignored, in the
// hidden list Program::lists.Dictionary for the whole run.

#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kWordListFileName = "iw.spl";
inline constexpr std::string_view kNoWordList = "No spellcheck file found!";
/// What follows the reason when iw.spl is not read.
inline constexpr std::string_view kWordListKept = " The spelling dictionary starts empty.";

/// Loads the word list at start-up. Without an iw.spl (its name matched without regard to case)
/// the user is told "No spellcheck file found!" and the dictionary is left as it is (empty at
/// start-up). Otherwise the dictionary is emptied and gets every line of the file, empty lines
/// included, each at its sorted place. An iw.spl that is not an ordinary file (a link to an
/// endless device such as /dev/zero, a pipe) or is larger than 64 MB is not read: the user is
/// told why and the dictionary is left as it is. Throws FatalFileError when the file cannot be
/// opened or read.
void LoadWordList(Program& program);

/// Whether the dictionary holds `word`, letter case ignored. A leading apostrophe is dropped,
/// then a trailing one, so 'tis' is looked up as tis and don't as it stands.
bool LookUpWord(const Program& program, std::string_view word);

} // namespace iw
