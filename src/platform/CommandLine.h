#pragma once
// Command texts of the settings (archiver, unarchiver, terminal, editor) turned into argument
// vectors for ProgramRunner. There is no shell and no expansion of any kind: no variables, no
// "~", no wildcards, no redirection, no ";" or "|" — those characters are plain text.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// Splits a command text into words. Blanks (space, tab, CR, LF) separate words. A double quote
/// starts or ends a quoted run in which blanks are kept; inside it, \" is a quote and \\ a
/// backslash, and any other backslash is kept as it is. Outside quotes a backslash is an
/// ordinary character, so DOS paths such as C:\ARC\PKUNZIP.EXE stay whole. Quoted and unquoted
/// runs next to each other make one word (ab"c d"e is "abc de"); "" is an empty word; a quote
/// left open runs to the end of the text. An empty or blank text gives no words.
std::vector<std::string> SplitCommandText(std::string_view text);

/// The argument vector for a command text followed by whole arguments: the words of
/// `command_text`, then each of `extra` unchanged as one argument (a packet name with blanks or
/// a name such as "; rm -rf ~" stays one argument). Gives an empty vector when the command text
/// has no words, so that nothing is started for an empty command.
std::vector<std::string> BuildArgumentVector(std::string_view command_text,
                                             std::span<const std::string> extra);

/// Whether a command text stands for the built-in archive layer rather than an outside
/// program: its first word, without any directory ("\" or "/") and without an ".EXE", ".COM"
/// or ".BAT" ending, is `builtin_name`, letters compared without regard to case. Further words
/// (switches such as -o) are ignored. The default settings' "PKUNZIP" (for unpacking) and
/// "PKZIP" (for the reply packet) name the built-in layer.
bool NamesBuiltInArchiver(std::string_view command_text, std::string_view builtin_name);

inline constexpr std::string_view kBuiltInUnarchiver = "PKUNZIP";
inline constexpr std::string_view kBuiltInArchiver = "PKZIP";

} // namespace iw
