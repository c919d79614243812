#pragma once
// The program-wide context: the records that live for the whole run and the platform ports
// through which core operations reach the user, the screen and the sound device. One is made
// by the program's start (or by a test) and passed by reference; there are no globals.

#include "platform/Clock.h"
#include "platform/DesktopPrograms.h"
#include "platform/MainWindowPort.h"
#include "platform/MessageArea.h"
#include "platform/PrintService.h"
#include "platform/ProgramRunner.h"
#include "platform/Prompter.h"
#include "platform/RetiredFiles.h"
#include "platform/SoundDevice.h"
#include "platform/SystemDictionary.h"
#include "program/ConferenceTables.h"
#include "program/CurrentHeader.h"
#include "program/Dialogs.h"
#include "program/ExtrasIndex.h"
#include "program/MessageExtras.h"
#include "program/MessageLists.h"
#include "program/MessageThreads.h"
#include "program/PacketScreens.h"
#include "program/PreparedLoad.h"
#include "program/RecordFilter.h"
#include "program/RunState.h"
#include "program/SearchQuery.h"
#include "program/SettingsRecord.h"
#include "program/SystemOptions.h"
#include "program/ViewChoices.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace iw {

struct Ports {
    Prompter& prompter;
    SoundDevice& sound;
    const Clock& clock;
    MainWindowPort& window;
    MessageArea& messageArea;
    Dialogs& dialogs;
    /// Starts other programs (the unarchiver, the archiver, the arj program behind the archive
    /// layer).
    ProgramRunner& runner;
    /// The system's print service; none where there is none to reach (printing then says so).
    PrintService* printer = nullptr;
};

/// Where the program's installed files are (its own sounds and help), for files that the user
/// has not put into the start-up directory.
struct InstalledFiles {
    std::filesystem::path soundDir;
    std::filesystem::path helpDir;
    /// Where the system's spelling dictionaries lie.
    std::filesystem::path dictionaryDir = std::filesystem::path(kSystemDictionaryDir);
};

struct Program {
    explicit Program(Ports p, InstalledFiles files = {}) : ports(p), installed(std::move(files)) {}

    Ports ports;
    InstalledFiles installed;

    SettingsRecord settings;
    Paths paths;
    ColorsInUse colors;
    /// The options of Setup System (their own file beside iw.cfg).
    SystemOptions options;
    RunState run;
    /// The message view's size and wrapping, kept in their own file.
    ViewChoices view;
    CurrentHeader header;
    /// What the packet tells about the message in hand beyond its header block: filled with the
    /// current header whenever a message is shown, empty for a message the packet said nothing
    /// more about.
    MessageExtras extras;
    /// The extensions the board of the packet or database in hand speaks, TOREADER.EXT's alias
    /// and conference flags among them.
    BoardExtensions board;
    /// Where the extras of the database in hand's messages are (built by each load).
    ExtrasIndex extrasIndex;
    /// The threads of the database in hand, built when first asked for after a load.
    MessageThreads threads;
    MessageLists lists;
    /// The search query of the run (its three texts are in the settings).
    SearchQuery query;
    /// The conference tables of the last control file read in this run (empty before).
    ConferenceTables conferences;
    /// The screens the last control file read names (none before).
    PacketScreens screens;
    /// Where the desktop's own programs are found (the Run menu); empty in tests unless set.
    DesktopSearch desktop;
    /// The INBOX's lists, built while the packet was unpacked, until the next load takes or drops them.
    std::optional<PreparedLoad> preparedLoad;
    /// The previous packet's files, freed in the background after a new packet replaced them.
    std::shared_ptr<RetiredFiles> retiredFiles = std::make_shared<RetiredFiles>();
    /// HEADERS.DAT as the unpack read it, for the load that follows (store/PacketExtras.h).
    std::optional<PreparedSideFile> preparedHeaders;
    /// The last step of showing a message (the automatic tagline steal, which lives above the
    /// reader): set by the program's start, none in a bare context.
    std::function<void(Program&)> messageShown;
    /// The system's dictionary of the language chosen for spelling (none: the word list alone),
    /// and that language's name.
    std::shared_ptr<const SystemDictionary> systemDictionary;
    std::string spellLanguage;
    /// Asked by every load for each record: whether a filter keeps it out of the lists (none:
    /// every record is listed).
    RecordFilter recordFilter;
    /// The program's random numbers (the tagline choice), seeded from the time of day at set-up.
    std::mt19937 random;

    /// The start-up directory as found at start (the current directory).
    std::filesystem::path startupDir() const { return settings.StartupDir; }

    /// The user's name: as the control file read in this run gives it, else the "User Name"
    /// that PacketInfo kept from the last packet.
    const std::string& userName() const
    {
        return run.UserName.empty() ? settings.PacketInfo[PacketInfoTexts::user_name] : run.UserName;
    }
};

} // namespace iw
