#pragma once
// The numbers of the main window's menu commands and controls. A menu item, a button and a
// list carry these numbers; the command table (startup/CommandTable.h) binds each to its
// operation.

namespace iw {

/// Menu command numbers, menu by menu.
namespace command {
// File
inline constexpr int OpenQwk = 101;
inline constexpr int ImportAscii = 102;
inline constexpr int ExportAscii = 103;
inline constexpr int PrintBuffer = 104;
inline constexpr int Exit = 105;
inline constexpr int SaveRep = 106;
// Edit
inline constexpr int Undo = 203;
inline constexpr int Cut = 204;
inline constexpr int Copy = 205;
inline constexpr int Paste = 206;
inline constexpr int SelectAll = 207;
inline constexpr int WrapParagraph = 208;
// View
inline constexpr int PacketInfo = 250;
inline constexpr int CharacterPicker = 251;
inline constexpr int Welcome = 252;
inline constexpr int Bulletins = 253;
inline constexpr int NewFiles = 254;
inline constexpr int Goodbye = 255;
inline constexpr int PhoneList = 256;
inline constexpr int ColorText = 258;
inline constexpr int EditBox = 259;
inline constexpr int WrapLines = 260;
inline constexpr int ZoomIn = 261;
inline constexpr int ZoomOut = 262;
inline constexpr int NormalSize = 263;
// Messages
inline constexpr int SearchQuery = 201;
inline constexpr int SearchResults = 202;
inline constexpr int Personal = 401;
inline constexpr int All = 402;   ///< "&All": the messages to ALL
inline constexpr int Other = 403; ///< "&Other": all messages
inline constexpr int FirstMessage = 404;
inline constexpr int LastMessage = 405;
inline constexpr int MessageListBox = 406;
inline constexpr int Internet = 407;
inline constexpr int Forward = 408;
inline constexpr int Vote = 409; ///< "&Vote...": a vote on the message shown
inline constexpr int NextInThread = 412;
inline constexpr int UpToParent = 413;
inline constexpr int ThreadChooser = 414;
// Conferences
inline constexpr int SelectConferences = 501;
inline constexpr int FirstConference = 502;
inline constexpr int LastConference = 503;
inline constexpr int ConferenceListBox = 504;
inline constexpr int Route = 505;
// Database
inline constexpr int DatabaseManager = 601;
inline constexpr int FirstDatabase = 602;
inline constexpr int LastDatabase = 603;
inline constexpr int DatabaseListBox = 604;
inline constexpr int Pack = 605;
// Setup
inline constexpr int SetupPaths = 701;
inline constexpr int SetupSystem = 702;
inline constexpr int SetupSounds = 703;
inline constexpr int SetupTaglines = 704;
inline constexpr int SetupTwits = 705;
inline constexpr int SetupSpelling = 706;
inline constexpr int SetupColors = 707;
// Run
inline constexpr int RunCalendar = 801;
inline constexpr int RunFileManager = 802;
inline constexpr int RunProgramManager = 803;
inline constexpr int RunNotepad = 804;
inline constexpr int RunCalculator = 805;
inline constexpr int RunTaskManager = 806;
inline constexpr int RunControlPanel = 807;
inline constexpr int UserTelecom = 810;
inline constexpr int UserEditor = 811;
// Help
inline constexpr int HelpIndex = 901;
inline constexpr int About = 902;
inline constexpr int WriteHelp = 903;
} // namespace command

/// Control numbers of the main window.
namespace control {
inline constexpr int MessageArea = 601;
inline constexpr int DatabaseList = 539;
inline constexpr int ConferenceList = 532;
inline constexpr int MessageList = 534;
inline constexpr int Next = 501;
inline constexpr int Last = 502;
inline constexpr int Reply = 503;
inline constexpr int New = 504;
inline constexpr int Send = 505;
inline constexpr int Trash = 506;
inline constexpr int Dial = 507;
inline constexpr int Spell = 508;
inline constexpr int Steal = 509;
inline constexpr int Results = 510;
inline constexpr int Exit = 511;
inline constexpr int Database = 512;
inline constexpr int Query = 513;
inline constexpr int Personal = 580;
inline constexpr int All = 581;
inline constexpr int Other = 582;
} // namespace control

} // namespace iw
