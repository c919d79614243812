#pragma once
// Sending the message in the editor: the Send Message dialog's rules, addressing, the choice of
// the conference, and the append to the OUTBOX. Also the Internet Address dialog's rules.
//
// Texts here are code page 437 bytes, as the header fields hold them.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/StringList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kSendMessageCaption = "Send Message";
inline constexpr std::string_view kSendToYourself = "Send a message to yourself??";
/// The width of the to, from and subject header fields, and the most characters of each of the
/// dialog's three entry texts.
inline constexpr std::size_t kSendFieldWidth = 25;
/// The status of a record sent as private (private, read) and as public (public, unread).
inline constexpr std::string_view kPrivateStatus = "*";
inline constexpr std::string_view kPublicStatus = " ";
/// The active flag of every record this program writes: an active message.
inline constexpr std::string_view kActiveFlag = "\xE1";
/// Shown when the Conf text is empty: it would begin every entry.
inline constexpr std::string_view kNoConferenceChosen =
    "No conference was chosen. Choose one from the list; nothing was sent.";
/// Shown when the editor holds characters code page 437 lacks and the board takes no UTF-8.
inline constexpr std::string_view kCannotSendOutsideCp437 =
    "The message holds characters that are not in the PC character set, and this board takes "
    "messages in that character set only. Replace them (they show as they are in the editor); "
    "nothing was sent.";
/// Shown when no control file has given the board's conferences in this run.
inline constexpr std::string_view kNoConferenceTable =
    "The board's list of conferences is not known: open the board's packet first. Nothing was sent.";

/// `text` followed by blanks up to 25 characters; a longer text stays as it is.
std::string PadField(std::string_view text);

/// The highest conference number: a record's conference word holds 16 bits.
inline constexpr int32_t kMaxConferenceNumber = 65535;

/// Finds the conference that `nameText` (without its trailing blanks) names and makes it the
/// current conference (CurrentConference, its number): a typed number names the conference of
/// that number; a whole name-table entry ("name - number", as the Conf list gives it) names its
/// own conference, however long its name; otherwise a whole name, or else the beginning of
/// names (letters compared without regard to case), must name exactly one conference. When it
/// names none, names several (refused as ambiguous: the user chooses from the list), is empty,
/// or the conference's number cannot go into a record, the user is told why, nothing changes and
/// the result is false.
bool ConferenceNumberOf(Program& program, std::string_view nameText);

/// The message "There is no conference that begins with ..." for a Conf text that begins no
/// entry, as UTF-8 for the message box.
std::string NoSuchConferenceMessage(std::string_view confText);

/// The Send button (505). Refused with the reason when no reply can be written now. Otherwise:
/// PickTagline, then the Send Message dialog; on OK the message is addressed (from the user, to
/// and subject from the dialog, each padded to 25 characters), checked against being sent to the
/// user ("Send a message to yourself??"), put into the conference chosen, finished with the
/// tearline and tagline line, and appended to the OUTBOX, after which the message area shows the
/// colour view with the finished text kept in the editor. The record is private ("*") or public
/// (a blank) as the dialog's Type says, carries the answered message's number in `reference` when
/// it is a reply (a blank reference for a new message), a blank password, the active flag 0xE1
/// and a logical number of two zero bytes. When nothing is sent after the dialog (No, a refused
/// conference, no room for the tearline, a failed write), the editor is shown again holding the
/// text as it was before the send began.
void SendToOutbox(Program& program);

/// The value of the record's `reference` field for `repliedNumber` (RunState::RepliedNumber): the
/// number without its surrounding blanks, left-aligned and blank-padded to 8 characters (cut at 8);
/// 8 blanks when there is none.
std::string ReferenceFor(std::string_view repliedNumber);

/// One opening of the Send Message dialog: its three entry texts, the lists of its drop-downs, the
/// Type choice and the tagline shown. The controls show this state and run the handlers below.
class SendMessageModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::send_message; }

    /// The initial texts: To is the current `to` and Subject the current `subject` without their
    /// trailing blanks, Conf the current conference's name-table entry, whole (it carries the
    /// conference's number); the Type is Public. For a board that reads long fields a reply's To
    /// and Subject are the whole ones of the message answered (Program::extras, when they
    /// begin with the header's), and its Subject starts with "Re: " (ReplySubject).
    explicit SendMessageModel(Program& program);

    const std::string& toText() const { return to_; }
    const std::string& confText() const { return conf_; }
    const std::string& subjectText() const { return subject_; }
    void setToText(std::string text) { to_ = std::move(text); }
    void setConfText(std::string text) { conf_ = std::move(text); }
    void setSubjectText(std::string text) { subject_ = std::move(text); }

    /// The To list: NameList, in its order.
    const StringList& names() const { return names_; }
    /// The Conf list: the non-empty entries of the name table, sorted alphabetically without
    /// regard to case (equal entries in table order).
    const std::vector<std::string>& conferences() const { return conferences_; }
    /// The Subject list: SubjectList, in its order.
    const StringList& subjects() const { return subjects_; }

    bool isPrivate() const { return private_; }
    void setPrivate(bool on) { private_ = on; }

    /// The most characters the To and Subject texts take: kLongFieldWidth when the board reads
    /// long fields (it sent HEADERS.DAT or TOREADER.EXT), else 25.
    std::size_t fieldWidth() const { return fieldWidth_; }
    /// Whether the message goes out as UTF-8, for a board that sent HEADERS.DAT (and so reads
    /// Utf8 from the reply packet's): a reply to a UTF-8 message, or a message that holds
    /// characters code page 437 lacks (MessageNeedsUtf8).
    bool utf8() const { return replyUtf8_ || typedUtf8_; }
    /// What the dialog tells about the message's encoding: empty when it is the PC character set
    /// as always.
    std::string encodingNote() const;

    /// The current Tagline, as the Tagline group shows it.
    const std::string& tagline() const;

    /// "Next": PickTagline (with "Don't Change" the tagline stays).
    void next();
    /// "Tagline": the Setup Taglines dialog (without its opening sound); afterwards tagline()
    /// shows what it left.
    void chooseTagline();
    /// OK: cuts To and Subject to fieldWidth(), stores the three texts, each cut to 25
    /// characters, as QueryTo, QuerySubject and SendConference, and marks the dialog accepted. The conference
    /// is found from the whole Conf text (confText()), so that a long name cut to 25 cannot name another
    /// conference.
    void ok();
    /// Whether the dialog was closed with OK. Cancel, or closing it any other way, stores nothing.
    bool accepted() const { return accepted_; }

private:
    Program& program_;
    std::string to_;
    std::string conf_;
    std::string subject_;
    const StringList& names_;
    std::vector<std::string> conferences_;
    const StringList& subjects_;
    bool private_ = false;
    bool accepted_ = false;
    std::size_t fieldWidth_ = kSendFieldWidth;
    bool replyUtf8_ = false;
    bool typedUtf8_ = false;
};

/// Whether the board of the packet in hand reads a reply's whole To and Subject (it sent
/// HEADERS.DAT or TOREADER.EXT).
bool BoardReadsLongFields(const Program& program);

/// The subject of a reply for a board that reads long fields: "Re: " and `subject`, unless it
/// already begins with "Re:" (letters compared without regard to case).
std::string ReplySubject(std::string_view subject);

/// The labels of the Internet Address dialog's eight rows, in order.
inline constexpr std::array<std::string_view, 8> kInternetAddressLabels {
    "TO:", "Subject:", "Newsgroups:", "References:", "Followup-To:", "Summary:", "Keywords:", "Distribution:",
};
inline constexpr std::string_view kInternetAddressCaption = "Internet Address";

/// The five lines of the Internet Address dialog's help box.
HelpLines InternetAddressHelpLines();

/// One opening of the Internet Address dialog: eight rows of a check box and an entry field, all
/// cleared at the start. What is entered is neither stored nor used: OK and Cancel both close it.
class InternetAddressForm final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::internet_address; }

    struct Row {
        bool ticked = false;
        std::string text; ///< code page 437 bytes
    };

    explicit InternetAddressForm(Program& program) : program_(program) {}

    const std::array<Row, kInternetAddressLabels.size()>& rows() const { return rows_; }
    void setTicked(std::size_t row, bool on) { rows_.at(row).ticked = on; }
    void setText(std::size_t row, std::string text) { rows_.at(row).text = std::move(text); }
    /// "Help": the help box with the dialog's five lines.
    void help();

private:
    Program& program_;
    std::array<Row, kInternetAddressLabels.size()> rows_ {};
};

/// Menu Messages, "&Internet..." (407): the Internet Address dialog.
void OpenInternetAddress(Program& program);

} // namespace iw
