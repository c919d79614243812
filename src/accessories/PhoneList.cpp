/*
 * Keeps a phone list, sorted without regard to case, in step with its file, and acts on one line
 * of edit text. OpenPhoneList loads the lines, hands them to a PhoneListModel and runs the dialog
 * on it. add() and erase() change the list in memory and then rewrite the whole file, while
 * paste() and dial() leave both alone. These four work from editText_, not from the selected
 * entry; choose() is what copies an entry into it.
 */
#include "accessories/PhoneList.h"

#include "accessories/RunPrograms.h"
#include "platform/CommandLine.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "reader/MessageView.h"
#include "writer/MessageBytes.h"

#include <algorithm>
#include <cctype>

namespace iw {

namespace {

constexpr std::string_view kCrLf = "\r\n";

char Lower(char c)
{
    // tolower is defined only for unsigned char values and EOF, so a byte above 127 must not reach
    // it as a negative char.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool BeforeNoCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

bool SameNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

/// The lines of iw.phn: CR LF, LF or CR end a line; a last line without an end counts, an end
/// at the very end of the file starts no further line, and an empty file is one empty line.
std::vector<std::string> PhoneLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        // A line over the limit is cut and its rest dropped, since the next search starts from the
        // line's real end and not from the cut.
        lines.emplace_back(bytes.substr(start, std::min(end - start, kPhoneLineLimit)));
        start = end;
        // Taking one CR and then one LF makes CR LF a single end, while blank lines survive:
        // "a\r\n\r\nb" gives "a", an empty line and "b".
        if (start < bytes.size() && bytes[start] == '\r') {
            ++start;
        }
        if (start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
    if (lines.empty()) {
        lines.emplace_back();
    }
    return lines;
}

bool HostCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

/// A word that is a host name with an optional :port.
bool IsHostWord(std::string_view word)
{
    // Without a colon the position is npos, and substr then takes the whole word as the host. With
    // two colons the port text holds the second one and fails the digit test.
    const size_t colon = word.find(':');
    const std::string_view host = word.substr(0, colon);
    if (colon != std::string_view::npos) {
        const std::string_view port = word.substr(colon + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            })) {
            return false;
        }
    }
    // The demand for a dot and at least one letter keeps ordinary words and dotted phone numbers
    // apart from host names: "555.1234" has the dot but no letter, so it is not dialled. The
    // length test comes first, so front() and back() are not called on an empty host.
    return host.size() >= 3 && host.find('.') != std::string_view::npos && host.front() != '.' &&
           host.back() != '.' && host.front() != '-' &&
           std::all_of(host.begin(), host.end(), HostCharacter) &&
           std::any_of(host.begin(), host.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

} // namespace

std::optional<std::string> DialAddress(std::string_view entry)
{
    std::vector<std::string_view> words;
    for (size_t pos = 0; pos < entry.size();) {
        const size_t start = entry.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word has no blank after it; min turns the npos of that search into the end of
        // the entry.
        const size_t end = std::min(entry.find_first_of(" \t", start), entry.size());
        words.push_back(entry.substr(start, end - start));
        pos = end;
    }
    // Words with a scheme are tried over the whole entry before any bare host name, so one later
    // in the line wins over a host name in front of it. A word whose user or host is refused here
    // does not end the search.
    for (const std::string_view word : words) {
        for (const std::string_view scheme : { "telnet://", "ssh://" }) {
            if (word.size() > scheme.size() && SameNoCase(word.substr(0, scheme.size()), scheme)) {
                std::string_view rest = word.substr(scheme.size());
                if (!rest.empty() && rest.back() == '/') {
                    rest.remove_suffix(1);
                }
                const size_t at = rest.find('@');
                const std::string_view user =
                    at == std::string_view::npos ? std::string_view() : rest.substr(0, at);
                // The host may be empty, as when nothing follows the "@". Both accepted forms
                // below then fail, so front() is not reached.
                const std::string_view host = at == std::string_view::npos ? rest : rest.substr(at + 1);
                const bool plainUser = std::all_of(user.begin(), user.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' ||
                           c == '_';
                });
                // An address never begins with "-": no terminal can take it for an option.
                if (plainUser && (IsHostWord(host) || host.rfind("localhost", 0) == 0) &&
                    host.front() != '-') {
                    // The scheme keeps the letter case it was typed in, and the user and port stay
                    // in the address; only one closing slash has been removed.
                    return std::string(word.substr(0, scheme.size())) + std::string(rest);
                }
            }
        }
    }
    for (const std::string_view word : words) {
        if (IsHostWord(word)) {
            return std::string(word);
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> LoadPhoneFile(Program& program)
{
    const std::filesystem::path file = program.startupDir() / kPhoneFileName;
    std::error_code ec;
    // Asking about the name itself makes a symbolic link count as present even when its target is
    // gone, so the default list is not written in its place.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        program.ports.prompter.tell(kNoPhoneFile);
        std::string bytes;
        for (const std::string_view line : kDefaultPhoneLines) {
            bytes += line;
            bytes += kCrLf;
        }
        WriteFileAtomically(file, bytes);
        // The default lines are returned straight from the table, without reading the new file
        // back; the model's constructor puts them in order.
        return std::vector<std::string>(std::begin(kDefaultPhoneLines), std::end(kDefaultPhoneLines));
    }
    const TextFileBytes read = ReadTextFile(file);
    if (!read.refusal.empty()) {
        // Left as it is: a list that was never read is never written over.
        program.ports.prompter.tell(read.refusal);
        return std::nullopt;
    }
    return PhoneLines(read.bytes);
}

PhoneListModel::PhoneListModel(Program& program, std::vector<std::string> lines) : program_(program)
{
    for (std::string& line : lines) {
        insertSorted(std::move(line));
    }
    selected_ = entries_.empty() ? -1 : 0;

    MessageArea& area = program.ports.messageArea;
    const auto [from, to] = area.selection();
    // Text marked in the message area takes precedence over the first entry, so a number or
    // address marked in a message can be added or dialled at once.
    editText_ = area.textRange(from, to).substr(0, kPhoneFieldLimit);
    if (editText_.empty() && selected_ >= 0) {
        editText_ = entries_[static_cast<size_t>(selected_)].substr(0, kPhoneFieldLimit);
    }
}

int PhoneListModel::insertSorted(std::string entry)
{
    // upper_bound places an entry after those equal to it, so lines that differ only in case keep
    // their file order. Nothing is refused here; add() has to look for duplicates itself.
    const auto at =
        std::upper_bound(entries_.begin(), entries_.end(), entry,
                         [](const std::string& a, const std::string& b) { return BeforeNoCase(a, b); });
    // The index is taken before the insertion, which invalidates the iterator. Putting "beta" into
    // "Alpha", "Gamma" gives 1.
    const int index = static_cast<int>(at - entries_.begin());
    entries_.insert(at, std::move(entry));
    return index;
}

void PhoneListModel::write()
{
    // With no entries left the file is written empty, and PhoneLines reads that back as one empty
    // line.
    std::string bytes;
    for (const std::string& entry : entries_) {
        bytes += entry;
        bytes += kCrLf;
    }
    WriteFileAtomically(program_.startupDir() / kPhoneFileName, bytes);
}

void PhoneListModel::choose(int index)
{
    // An index outside the list changes nothing: the selection and the edit text both stay.
    if (index < 0 || index >= static_cast<int>(entries_.size())) {
        return;
    }
    selected_ = index;
    editText_ = entries_[static_cast<size_t>(index)].substr(0, kPhoneFieldLimit);
}

void PhoneListModel::add()
{
    // The text is cut before the duplicate search, so what is compared is exactly what would be
    // stored.
    std::string text = editText_.substr(0, kPhoneAddLimit);
    if (text.empty()) {
        program_.ports.prompter.tell(kNothingToAdd);
        return;
    }
    if (std::any_of(entries_.begin(), entries_.end(),
                    [&](const std::string& e) { return SameNoCase(e, text); })) {
        program_.ports.prompter.tell(kEntryExists);
        return;
    }
    selected_ = insertSorted(std::move(text));
    write();
}

void PhoneListModel::erase()
{
    const std::string typed = editText_;
    if (typed.empty()) {
        program_.ports.prompter.tell(kNothingToErase);
        return;
    }
    // The entry to erase is found by the edit text, compared whole but without regard to case; the
    // selection plays no part.
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const std::string& e) { return SameNoCase(e, typed); });
    if (it == entries_.end()) {
        program_.ports.prompter.tell(kNotAddedYet);
        return;
    }
    const int position = static_cast<int>(it - entries_.begin());
    entries_.erase(it);
    // The selection moves to the entry before the erased one: erasing position 2 selects 1, and
    // erasing the first entry leaves -1, no selection.
    selected_ = position - 1;
    editText_ = typed;
    write();
}

void PhoneListModel::paste()
{
    const std::string text = editText_.substr(0, kPhonePasteLimit);
    // An empty reason means the text can be sent. The test comes before the message area is
    // touched, so a refusal leaves the marked text as it was.
    if (const std::string_view reason = UnsendableBytesReason(text); !reason.empty()) {
        program_.ports.prompter.tell("The text holds " + std::string(reason) + ", so it cannot be pasted.");
        return;
    }
    program_.ports.messageArea.replaceSelection(text);
    PaintMessageArea(program_);
}

void PhoneListModel::dial()
{
    const std::optional<std::string> address = DialAddress(editText_);
    if (!address) {
        program_.ports.prompter.tell(kNoAddressToDial);
        return;
    }
    // The split words serve to detect an empty command and to name the program if the start fails;
    // the arguments themselves are built separately below.
    const std::vector<std::string> words = SplitCommandText(program_.paths.TerminalCommand);
    if (words.empty()) {
        program_.ports.prompter.tell(std::string(kUserTelecomFailed) +
                                     "\r\nNo terminal command is set: set one in Setup > Paths.");
        return;
    }
    ProgramRequest request;
    // The address is handed over as one element of a list, apart from the command's own text.
    request.arguments =
        BuildArgumentVector(program_.paths.TerminalCommand, std::vector<std::string> { *address });
    request.workingDirectory = program_.startupDir();
    const ProgramResult result = program_.ports.runner.start(request);
    // Only a failed start is reported; once the terminal has started, the dialog says nothing more
    // about it.
    if (!result.started()) {
        program_.ports.prompter.tell(std::string(kUserTelecomFailed) + "\r\n" +
                                     DescribeProgramResult(result, words.front()) +
                                     " Set the terminal command in Setup > Paths.");
    }
}

void PhoneListModel::help()
{
    ShowHelpLines(program_, kPhoneListHelp);
}

void OpenPhoneList(Program& program)
{
    std::optional<std::vector<std::string>> lines = LoadPhoneFile(program);
    // LoadPhoneFile has already told the user why the file was refused. Opening an empty list
    // instead would let the next add() write over that file.
    if (!lines) {
        return;
    }
    PhoneListModel model(program, std::move(*lines));
    program.ports.dialogs.run(program, model);
}

} // namespace iw
