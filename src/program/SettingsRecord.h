#pragma once
// The settings record and the paths record: what survives between runs. Their byte images are
// iw.cfg and iw.pth (see SettingsFile.h); in memory they are plain fields.

#include "platform/MainWindowPort.h"
#include "program/CurrentHeader.h"

#include <array>
#include <cstdint>
#include <string>

namespace iw {

/// Nine texts taken from the last packet's control file, in this order.
struct PacketInfoTexts {
    enum Entry {
        bbs_name,
        location,
        data_number,
        sysop_name,
        packet_id,
        creation,
        user_name,
        messages,
        conferences
    };
    static constexpr int kCount = 9;
    std::array<std::string, kCount> texts;
    std::string& operator[](Entry e) { return texts[static_cast<size_t>(e)]; }
    const std::string& operator[](Entry e) const { return texts[static_cast<size_t>(e)]; }
};

enum class DatabaseType : uint8_t { folder = 0, inbox = 1, outbox = 2 };

/// The four colours the message view draws with, as indices into ColorPalette.
struct ColorsInUse {
    int16_t background = 0;
    int16_t message = 15;
    int16_t quote = 3;
    int16_t tagline = 4;
};

struct Rgb {
    uint8_t red, green, blue;
};

/// The sixteen fixed colours (index 6 is 128, 128, 64).
inline constexpr std::array<Rgb, 16> ColorPalette { {
    { 0, 0, 0 },
    { 0, 0, 128 },
    { 0, 128, 0 },
    { 0, 128, 128 },
    { 128, 0, 0 },
    { 128, 0, 128 },
    { 128, 128, 64 },
    { 192, 192, 192 },
    { 128, 128, 128 },
    { 0, 0, 255 },
    { 0, 255, 0 },
    { 0, 255, 255 },
    { 255, 0, 0 },
    { 255, 0, 255 },
    { 255, 255, 0 },
    { 255, 255, 255 },
} };

/// The paths record: five directories, four outside commands and the log file name.
struct Paths {
    std::string QwkDir;
    std::string RepDir;
    std::string WorkDir;
    std::string BackupsDir;
    std::string DatabaseDir;
    std::string ArchiverCommand = "PKZIP";
    std::string UnarchiverCommand = "PKUNZIP";
    std::string TerminalCommand = "TELIX";
    std::string EditorCommand = "NOTEPAD useredit.txt";
    std::string LogFile;

    static constexpr int kCount = 10;
    /// Field `i` counted from 1 in the order of iw.pth: 1 QwkDir, 2 RepDir, 3 WorkDir,
    /// 4 BackupsDir, 5 DatabaseDir, 6 ArchiverCommand, 7 UnarchiverCommand, 8 TerminalCommand,
    /// 9 EditorCommand, 10 LogFile. Throws std::out_of_range outside 1 to kCount.
    std::string& slot(int i);
    const std::string& slot(int i) const;
};

/// The settings record. iw.cfg also holds a copy of the paths record (its path slots) and the
/// fourteen texts of the current header; those live in their own records in memory.
struct SettingsRecord {
    std::string Tagline = "Inkwagon: Bicycle not included";
    std::string DatabaseFile = "MESSAGES.DAT";
    std::string TextFileMask = "*.txt";
    /// Counted from 1 in the list read along. iw.cfg holds it in 16 bits; in memory it is wider so
    /// that lists of more than 32767 messages can be read to their end.
    int32_t MessagePosition = 1;
    WindowRect Window; ///< WindowLeft, WindowTop, WindowWidth, WindowHeight
    DatabaseType DatabaseKind = DatabaseType::inbox;
    uint8_t BackgroundColor = 0;
    uint8_t MessageColor = 15;
    uint8_t QuoteColor = 3;
    uint8_t TaglineColor = 4;
    bool TaglineKeep = false;
    bool TaglineInSequence = false;
    bool TaglineAtRandom = true;
    bool TaglineBestMatch = false;
    bool TaglinePerConference = false;
    bool SpellWhileTyping = false;
    bool SpellWhenSending = true;
    bool StopStealing = false;
    bool StopAsking = false;
    PacketInfoTexts PacketInfo;
    std::string QueryTo;
    std::string QueryFrom;
    std::string QuerySubject;
    std::string SendConference;
    std::string StartupDir;
};

} // namespace iw
