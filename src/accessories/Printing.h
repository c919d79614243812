#pragma once
// Printing the message area: the Print Message dialog's choices, the print file print.txt in
// the WORK directory (the lines whole, code page 437, CR LF), and one job to the system's print
// service with the text turned into UTF-8, so that box drawing and accents print as shown. The
// user is told where the job went, or why it was not printed.

#include "program/CurrentHeader.h"
#include "program/Dialogs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kPrintCaption = "Print Message";
inline constexpr std::string_view kPrintFileName = "print.txt";
inline constexpr std::string_view kPrintJobTitle = "Inkwagon";
inline constexpr int kMostCopies = 99;

class PrintMessageModel final : public DialogModel {
public:
    explicit PrintMessageModel(Program& program) : program_(program) {}
    DialogKind kind() const override { return DialogKind::print_message; }

    bool header = false;
    bool body = false;
    bool entireDatabase = false;
    /// The Copies field as typed.
    std::string copiesText = "1";

    /// OK: the copies field is checked (a whole number from 1 to 99; else the user is told and
    /// the dialog stays open) and the dialog is to close. True when it may close.
    bool ok();
    bool accepted() const { return accepted_; }
    int copies() const { return copies_; }

private:
    Program& program_;
    bool accepted_ = false;
    int copies_ = 1;
};

/// The lines that a print of the message shown gives for the choices: the header strip's lines
/// with "Print Message Header", the message area's lines with "Print Message Body" (with
/// neither ticked, the message area's lines alone). Lines are code page 437 bytes.
std::vector<std::string> MessagePrintLines(const Program& program, bool header, bool body);

/// The header strip's four lines for `header` in conference `conference` (named from the
/// conference tables): Date, To, From and Subj with Num, Conf and Ref beside them.
std::vector<std::string> HeaderPrintLines(const Program& program, const CurrentHeader& header,
                                          int32_t conference);

/// File, Print Buffer (104): the Print Message dialog; on OK print.txt in WORK from the choices
/// ("Print Entire DataBase": every message of the current database, header and text, a page
/// each), then one job of it to the print service for the copies asked.
void PrintBuffer(Program& program);

} // namespace iw
