/*
 * Splits a command text into words in one pass, and builds on that split both the argument vector
 * for a program and the test for the built-in archiver. Both callers treat a text without words as
 * naming no program.
 */
#include "platform/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace iw {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, and a char above 0x7F
               // may be negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool EndsWithNoCase(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && EqualNoCase(text.substr(text.size() - ending.size()), ending);
}

} // namespace

std::vector<std::string> SplitCommandText(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    bool in_word = false; // a word has begun (it may still be empty: "")
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Closing a quote does not end the word; only a blank or the end of the text does.
                quoted = false;
            } else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                // Takes the second character of the pair and skips it, so an escaped quote does
                // not close the run.
                word += text[++i];
            } else {
                word += c;
            }
        } else if (IsBlank(c)) {
            if (in_word) {
                words.push_back(std::move(word));
                // A moved-from string has an unspecified value, so it is emptied before the next
                // word.
                word.clear();
                in_word = false;
            }
        } else if (c == '"') {
            quoted = true;
            in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) {
        words.push_back(std::move(word));
    }
    return words;
}

std::vector<std::string> BuildArgumentVector(std::string_view command_text,
                                             std::span<const std::string> extra)
{
    std::vector<std::string> arguments = SplitCommandText(command_text);
    if (arguments.empty()) {
        return arguments;
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

bool NamesBuiltInArchiver(std::string_view command_text, std::string_view builtin_name)
{
    std::vector<std::string> words = SplitCommandText(command_text);
    if (words.empty()) {
        return false;
    }
    // A view into words, which must therefore live until the comparison at the end. For
    // C:\ARC\PKUNZIP.EXE -o it shrinks to PKUNZIP.EXE and then to PKUNZIP.
    std::string_view program = words.front();
    if (size_t slash = program.find_last_of("\\/"); slash != std::string_view::npos) {
        program.remove_prefix(slash + 1);
    }
    for (std::string_view ending : { ".EXE", ".COM", ".BAT" }) {
        if (EndsWithNoCase(program, ending)) {
            program.remove_suffix(ending.size());
            // One ending at most is removed: PKZIP.COM.EXE becomes PKZIP.COM and does not match
            // PKZIP.
            break;
        }
    }
    return EqualNoCase(program, builtin_name);
}

} // namespace iw
