#include "writer/SendMessage.h"

#include "writer/SpellCheck.h"

#include "platform/Cp437.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/StringList.h"
#include "reader/MessageView.h"
#include "store/OutboxWriter.h"
#include "store/QwkRecord.h"
#include "store/ReplyExtras.h"
#include "store/Text.h"
#include "writer/ReplyEditor.h"
#include "writer/SendFinish.h"
#include "writer/Taglines.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace iw {

namespace {

static_assert(kSendFieldWidth == kToWidth && kSendFieldWidth == kFromWidth &&
              kSendFieldWidth == kSubjectWidth);
static_assert(kPrivateStatus.size() == kStatusWidth && kActiveFlag.size() == kActiveFlagWidth);

std::string Cut(std::string_view text, std::size_t width)
{
    return std::string(text.substr(0, width));
}

/// A conference number text (trailing blanks already gone) as a whole number; none when it does
/// not read as one.
std::optional<int32_t> ParseConferenceNumber(std::string_view text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> SortedConferenceNames(const ConferenceTables& tables)
{
    std::vector<std::string> names;
    names.reserve(tables.names.size());
    for (const std::string& name : tables.names) {
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    std::stable_sort(names.begin(), names.end(), LessNoCase());
    return names;
}

} // namespace

std::string PadField(std::string_view text)
{
    std::string padded(text);
    if (padded.size() < kSendFieldWidth) {
        padded.resize(kSendFieldWidth, ' ');
    }
    return padded;
}

std::string NoSuchConferenceMessage(std::string_view confText)
{
    return "There is no conference that begins with \"" + Cp437ToUtf8(confText) +
           "\". Choose one from the list; nothing was sent.";
}

namespace {

std::string AmbiguousConferenceMessage(std::string_view confText, size_t count)
{
    return "\"" + Cp437ToUtf8(confText) + "\" begins the names of " + std::to_string(count) +
           " conferences. Choose one from the list, or type its number; nothing was sent.";
}

/// The position in the tables of the conference that `text` names, or none with `refusal`
/// telling why: a number names the conference of that number; a whole name-table entry its own
/// conference; else a whole name, or else the beginning of names, must name exactly one.
std::optional<size_t> FindConferenceEntry(const ConferenceTables& tables, std::string_view text,
                                          std::string& refusal)
{
    const size_t count = std::min(tables.names.size(), tables.numbers.size());
    const std::string trimmed = TrimRight(text);
    // A number decides by itself.
    if (trimmed.find_first_not_of("0123456789") == std::string::npos) {
        const std::optional<int32_t> typed = ParseConferenceNumber(trimmed); // "007" is 7
        for (size_t i = 0; typed && i < count; ++i) {
            if (ParseConferenceNumber(TrimRight(tables.numbers[i])) == typed) {
                return i;
            }
        }
        refusal =
            "There is no conference numbered " + trimmed + ". Choose one from the list; nothing was sent.";
        return std::nullopt;
    }
    // A whole entry ("name - number", as the list gives it) carries its number.
    for (size_t i = 0; i < count; ++i) {
        if (CompareNoCase(tables.names[i], trimmed) == 0) {
            return i;
        }
    }
    // A whole name, then the beginning of a name: one conference, or the user must choose.
    std::vector<size_t> named;
    std::vector<size_t> begun;
    for (size_t i = 0; i < count; ++i) {
        const std::string& entry = tables.names[i];
        const std::string suffix = " - " + tables.numbers[i];
        const std::string_view name =
            entry.size() >= suffix.size() &&
                    entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0
                ? std::string_view(entry).substr(0, entry.size() - suffix.size())
                : std::string_view(entry);
        if (CompareNoCase(name, trimmed) == 0) {
            named.push_back(i);
        }
        if (StartsWithNoCase(entry, trimmed)) {
            begun.push_back(i);
        }
    }
    const std::vector<size_t>& found = named.empty() ? begun : named;
    if (found.size() == 1) {
        return found.front();
    }
    refusal =
        found.empty() ? NoSuchConferenceMessage(trimmed) : AmbiguousConferenceMessage(trimmed, found.size());
    return std::nullopt;
}

} // namespace

bool ConferenceNumberOf(Program& program, std::string_view nameText)
{
    Prompter& prompter = program.ports.prompter;
    const ConferenceTables& tables = program.conferences;
    const std::string trimmed = TrimRight(nameText);
    if (tables.names.empty()) {
        prompter.tell(kNoConferenceTable);
        return false;
    }
    if (trimmed.empty() || trimmed == " ") {
        prompter.tell(kNoConferenceChosen);
        return false;
    }
    std::string refusal;
    const std::optional<size_t> index = FindConferenceEntry(tables, trimmed, refusal);
    if (!index) {
        prompter.tell(refusal);
        return false;
    }
    const std::optional<int32_t> number = ParseConferenceNumber(TrimRight(tables.numbers[*index]));
    if (!number || *number < 0 || *number > kMaxConferenceNumber) {
        prompter.tell("The conference " + Cp437ToUtf8(tables.names[*index]) +
                      " has no conference number that can be used. Choose another one; nothing was sent.");
        return false;
    }
    program.run.CurrentConference = *number;
    return true;
}

std::string ReferenceFor(std::string_view repliedNumber)
{
    const size_t start = repliedNumber.find_first_not_of(' ');
    std::string reference;
    if (start != std::string_view::npos) {
        const size_t end = repliedNumber.find_last_not_of(' ');
        reference = Cut(repliedNumber.substr(start, end - start + 1), kReferenceWidth);
    }
    reference.resize(kReferenceWidth, ' ');
    return reference;
}

void SendToOutbox(Program& program)
{
    Prompter& prompter = program.ports.prompter;
    if (!CanWriteReplies(program)) {
        prompter.tell(WhyRepliesCannotBeWritten(program));
        return;
    }
    if (program.settings.SpellWhenSending) {
        CheckSpelling(program); // "Check when sending": asked first, so that No sends at once
    }

    PickTagline(program);
    SendMessageModel model(program);
    // Only a board that reads a reply's Utf8 can take characters code page 437 lacks (the editor
    // holds them when it shows such a message); sent as code page 437 they would be "?".
    if (!model.utf8() && program.ports.messageArea.holdsCharactersOutsideCp437()) {
        prompter.tell(kCannotSendOutsideCp437);
        return;
    }
    program.ports.dialogs.run(program, model);
    if (!model.accepted()) {
        return;
    }

    MessageArea& area = program.ports.messageArea;
    const bool wasShown = area.isShown();
    area.setShown(false);
    const auto showAgain = [&] {
        area.setShown(wasShown);
        program.ports.window.redraw(); // the header strip shows the new addressing
    };

    CurrentHeader& header = program.header;
    std::string& from = header.field(HeaderField::from);
    std::string& to = header.field(HeaderField::to);
    from = PadField(program.userName());
    to = PadField(Cut(model.toText(), kSendFieldWidth));
    header.field(HeaderField::subject) = PadField(Cut(model.subjectText(), kSendFieldWidth));

    // Letter case counts: only the user's name as it stands, blanks included, asks.
    if (to.find(from) != std::string::npos || from.find(to) != std::string::npos) {
        if (!prompter.askYesNo(kSendToYourself)) {
            showAgain();
            return;
        }
    }

    if (!ConferenceNumberOf(program, model.confText())) {
        showAgain();
        return;
    }

    header.field(HeaderField::status) = std::string(model.isPrivate() ? kPrivateStatus : kPublicStatus);
    header.field(HeaderField::password) = std::string(kPasswordWidth, ' ');
    header.field(HeaderField::reference) = ReferenceFor(program.run.RepliedNumber);
    header.field(HeaderField::active_flag) = std::string(kActiveFlag);
    header.field(HeaderField::logical_number).clear(); // written as two zero bytes

    std::optional<ReplyExtras> extras;
    if (BoardReadsLongFields(program)) {
        extras.emplace();
        extras->ToFull = model.toText();
        extras->SubjectFull = model.subjectText();
        extras->Utf8 = model.utf8();
        extras->QwkeLines = program.board.Qwke;
        if (!program.run.RepliedNumber.empty()) {
            extras->InReplyTo = program.extras.MessageId;
        }
    }
    if (!FinishAndWriteToOutbox(program, extras ? &*extras : nullptr)) {
        showAgain();
        return;
    }

    program.run.ColorView = true;
    PaintMessageArea(program);
}

bool BoardReadsLongFields(const Program& program)
{
    return program.board.HeadersDat || program.board.Qwke;
}

std::string ReplySubject(std::string_view subject)
{
    return StartsWithNoCase(subject, "Re:") ? std::string(subject) : "Re: " + std::string(subject);
}

namespace {

/// The whole field `full` (UTF-8 when `utf8`) when it can be typed in the editor's code page 437
/// and the header's cut `field` begins it, else `field` itself.
std::string WholeOf(const std::string& field, const std::string& full, bool utf8)
{
    const std::optional<std::string> typed = utf8 ? Utf8ToCp437(full) : std::optional<std::string>(full);
    return typed && typed->size() > field.size() && typed->compare(0, field.size(), field) == 0 ? *typed
                                                                                                : field;
}

} // namespace

SendMessageModel::SendMessageModel(Program& program)
    : program_(program), to_(TrimRight(program.header.field(HeaderField::to))),
      conf_(program.conferences.NameOf(program.run.CurrentConference)),
      subject_(TrimRight(program.header.field(HeaderField::subject))), names_(program.lists.NameList),
      conferences_(SortedConferenceNames(program.conferences)), subjects_(program.lists.SubjectList)
{
    if (!BoardReadsLongFields(program)) {
        return;
    }
    fieldWidth_ = kLongFieldWidth;
    // Characters code page 437 lacks, typed or kept from the message shown, go as UTF-8.
    typedUtf8_ = BoardReadsUtf8(program) && MessageNeedsUtf8(program.ports.messageArea);
    if (program.run.RepliedNumber.empty()) {
        // A new message: nothing answered; a forward's whole subject, longer than the header's.
        subject_ = Cut(WholeOf(subject_, program.extras.SubjectFull, program.extras.Utf8), fieldWidth_);
        return;
    }
    const MessageExtras& answered = program.extras;
    // The reply's To is the answered message's author: its whole name and subject.
    to_ = WholeOf(to_, answered.FromFull, answered.Utf8);
    subject_ = WholeOf(subject_, answered.SubjectFull, answered.Utf8);
    subject_ = Cut(ReplySubject(subject_), fieldWidth_);
    replyUtf8_ = BoardReadsUtf8(program) && answered.Utf8;
}

std::string SendMessageModel::encodingNote() const
{
    if (replyUtf8_) {
        return "Sent as UTF-8, like the message it answers.";
    }
    return typedUtf8_ ? "Sent as UTF-8: it holds characters outside the PC character set." : std::string();
}

const std::string& SendMessageModel::tagline() const
{
    return program_.settings.Tagline;
}

void SendMessageModel::next()
{
    PickTagline(program_);
}

void SendMessageModel::chooseTagline()
{
    TaglinesSetup setup(program_);
    program_.ports.dialogs.run(program_, setup);
}

void SendMessageModel::ok()
{
    SettingsRecord& settings = program_.settings;
    to_ = Cut(to_, fieldWidth_);
    subject_ = Cut(subject_, fieldWidth_);
    settings.QueryTo = Cut(to_, kSendFieldWidth);
    settings.QuerySubject = Cut(subject_, kSendFieldWidth);
    settings.SendConference = Cut(conf_, kSendFieldWidth); // the conference is found from conf_ whole
    accepted_ = true;
}

HelpLines InternetAddressHelpLines()
{
    return {
        "If the system you call supports interenet and internet type addresses,",
        "check off and fill out the fields you wish placed at top of message.",
        "",
        "Inkwagon will remember these fields.",
        "",
    };
}

void InternetAddressForm::help()
{
    ShowHelpLines(program_, InternetAddressHelpLines());
}

void OpenInternetAddress(Program& program)
{
    InternetAddressForm form(program);
    program.ports.dialogs.run(program, form);
}

} // namespace iw
