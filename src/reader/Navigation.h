#pragma once
// Loading the current database into the lists, choosing the list to read along, and moving
// through the lists. Every move ends in ShowMessage.

#include <string_view>

namespace iw {

struct Program;

/// Menu commands (the buttons 580, 581 and 582 do what 401, 402 and 403 do).

inline constexpr std::string_view kEndOfListSound = "bigcukoo.wav";
inline constexpr std::string_view kNoPersonalMail = "No Personal Mail!";
inline constexpr std::string_view kNoMailToAll = "No mail to all!";
inline constexpr std::string_view kNoMessagesToShow = "No messages to show!";
inline constexpr std::string_view kEndOfPersonal = "End of personal messages.";
inline constexpr std::string_view kEndOfMailToAll = "End of mail to all.";

/// Loads the current database (settings DatabaseKind and DatabaseFile) into the message lists,
/// builds the personal and to-ALL lists and chooses the reading list: personal when there is
/// personal mail, else to ALL when there is mail to ALL, else all; always all for a folder
/// database. A MessagePosition outside the chosen list becomes 1.
void LoadCurrentDatabase(Program& program);

/// Builds PersonalList (the messages the load found to be to the user) and ToAllList (the
/// messages whose entry text holds " ALL " after its first ">") with their counts.
void BuildPersonalLists(Program& program);

/// 401 "&Personal": the personal list from its first message, or "No Personal Mail!".
void ReadPersonalMessages(Program& program);
/// 402 "&All": the to-ALL list from its first message, or "No mail to all!".
void ReadMessagesToAll(Program& program);
/// 403 "&Other": all messages from the first, or "No messages to show!".
void ReadAllMessages(Program& program);
/// 404 "Fi&rst": the first message of the current list, or "No messages to show!".
void ShowFirstMessage(Program& program);
/// 405 "&Last": the last message of the current list, or "No messages to show!".
void ShowLastMessage(Program& program);

/// Button 501: the next message of the current list. At the end of all messages it plays
/// "bigcukoo.wav" and stays; at the end of the personal or to-ALL list it plays it, says so,
/// and goes on with the first of all messages.
void ShowNextMessage(Program& program);
/// Button 502: the previous message; at the first it plays "bigcukoo.wav" and stays.
void ShowPreviousMessage(Program& program);

/// The user chose entry `index` of the message list (534): that message, within all messages.
void ChooseMessageEntry(Program& program, int index);
/// The user chose entry `index` of the conference list (532): the conference's first message,
/// within all messages.
void ChooseConferenceEntry(Program& program, int index);

/// 406, 504 and 604: opens the drop-down of the message, conference or database list.
void OpenListDropDown(Program& program, int command);

} // namespace iw
