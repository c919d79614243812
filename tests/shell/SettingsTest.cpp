// Loading and saving the settings files in the start-up directory.

#include "shell/Settings.h"
#include "platform/ByteFields.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "shell/SettingsFile.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace iw {
namespace {
namespace fs = std::filesystem;
using test::TestProgram;

/// Makes `dir` the process's current directory for the guard's life.
class CurrentDirectoryGuard {
public:
    // old_ is set before the body changes the directory. If that change throws, the object was not
    // constructed, its destructor does not run, and the process stays where it was.
    explicit CurrentDirectoryGuard(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~CurrentDirectoryGuard()
    {
        std::error_code ec;
        // The overload with an error code does not throw for a directory that has gone; an
        // exception leaving a destructor would end the process.
        fs::current_path(old_, ec);
    }
    // A copy would switch the directory back a second time, possibly after something else had
    // changed it.
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    fs::path old_;
};

// Runs each test with the process inside a directory of its own, because loading and saving work
// on the current directory. That directory belongs to the whole process, so these tests must not
// run in parallel threads of one process.
class SettingsFiles : public ::testing::Test {
protected:
    // Must be declared before cwd: members are built in order and destroyed in reverse, so the
    // process enters the directory after it exists and leaves it before t is destroyed.
    TestProgram t;
    CurrentDirectoryGuard cwd { t.dir.path() };
    // The program that t owns. Tests that simulate a second start use Fresh() instead, so that
    // nothing held in memory can stand in for what was read.
    Program& program = t.program;

    /// The start-up directory as the program finds it.
    static std::string Startup() { return fs::current_path().string(); }

    /// Another program over the same ports, as at the next start.
    Program Fresh()
    {
        // Settings, header and paths start anew, but the ports are shared: recorded questions and
        // window calls carry over from one program to the next unless a test clears them.
        return Program(Ports { t.prompter, t.sound, t.clock, t.window, t.area, t.dialogs, t.runner });
    }

    // Builds the bytes without SaveSettings, so a loading test does not depend on saving. The
    // startup argument may differ from the real directory. The list of replaced slots is dropped,
    // so a path that does not fit would turn into its default here without notice.
    static std::string CfgImage(const SettingsRecord& s, const Paths& paths, const std::string& startup)
    {
        std::vector<int> replaced;
        return EncodeSettingsFile(s, CurrentHeader {}, StorePaths(paths, startup, replaced));
    }
    static std::string PthImage(const Paths& paths, const std::string& startup)
    {
        std::vector<int> replaced;
        return EncodePathsFile(StorePaths(paths, startup, replaced));
    }

    // Each value differs from its default, so a slot that fell back cannot pass for one that was
    // read. The directories are short and absolute, which makes their stored form independent of
    // the start-up directory.
    static Paths OtherPaths()
    {
        Paths p;
        p.QwkDir = "/data/qwk";
        p.RepDir = "/data/rep";
        p.WorkDir = "/data/work";
        p.BackupsDir = "/data/backups";
        p.DatabaseDir = "/data/db";
        p.ArchiverCommand = "zip -j";
        p.UnarchiverCommand = "unzip -o";
        p.TerminalCommand = "minicom";
        p.EditorCommand = "vi useredit.txt";
        p.LogFile = "/data/iw.log";
        return p;
    }

    void ExpectPaths(const Paths& actual, const Paths& expected)
    {
        for (int i = 1; i <= Paths::kCount; ++i) {
            EXPECT_EQ(actual.slot(i), expected.slot(i)) << "slot " << i;
        }
    }

    // Takes the program as an argument because several tests check one made by Fresh().
    void ExpectDefaultSettings(const Program& p)
    {
        const SettingsRecord d;
        const SettingsRecord& s = p.settings;
        EXPECT_EQ(s.Tagline, d.Tagline);
        EXPECT_EQ(s.DatabaseFile, d.DatabaseFile);
        EXPECT_EQ(s.TextFileMask, d.TextFileMask);
        EXPECT_EQ(s.MessagePosition, 1);
        EXPECT_EQ(s.DatabaseKind, DatabaseType::inbox);
        EXPECT_EQ(s.BackgroundColor, 0);
        EXPECT_EQ(s.MessageColor, 15);
        EXPECT_EQ(s.QuoteColor, 3);
        EXPECT_EQ(s.TaglineColor, 4);
        EXPECT_TRUE(s.TaglineAtRandom);
        EXPECT_FALSE(s.TaglineKeep || s.TaglineInSequence || s.TaglineBestMatch || s.TaglinePerConference);
        EXPECT_FALSE(s.SpellWhileTyping || s.StopStealing || s.StopAsking);
        EXPECT_TRUE(s.SpellWhenSending);
        // The window does not come from the record's own initial value but is worked out from the
        // screen of the test window.
        EXPECT_EQ(s.Window, DefaultWindowRect(t.window.screen));
        // The program keeps the colours in use apart from the settings record, so both have to be
        // checked.
        EXPECT_EQ(p.colors.background, 0);
        EXPECT_EQ(p.colors.message, 15);
        EXPECT_EQ(p.colors.quote, 3);
        EXPECT_EQ(p.colors.tagline, 4);
        for (const std::string& text : s.PacketInfo.texts) {
            EXPECT_EQ(text, "");
        }
        // Startup() reads the current directory at this moment, so call this while the process is
        // still in the directory that was loaded from.
        EXPECT_EQ(s.StartupDir, Startup());
    }
};

TEST_F(SettingsFiles, EveryFieldSurvivesSaveAndLoad)
{
    SettingsRecord& s = program.settings;
    s.StartupDir = Startup();
    // The last of the 255 characters differs from the others, so losing just that one would be
    // noticed.
    s.Tagline = std::string(254, 'g') + "!"; // the longest a 256-byte field keeps
    // 15 characters, the most that the 16-byte field keeps beside its terminator.
    s.DatabaseFile = "FOLDER_NAME1.DB";
    s.TextFileMask = "*.doc";
    s.MessagePosition = 1234;
    s.Window = { -5, 17, 1000, 700 };
    s.DatabaseKind = DatabaseType::folder;
    s.BackgroundColor = 1;
    s.MessageColor = 2;
    s.QuoteColor = 5;
    s.TaglineColor = 6;
    // Random is on by default and has to be cleared: with two choices set, decoding falls back to
    // random and the sequence choice would be lost.
    s.TaglineAtRandom = false;
    s.TaglineInSequence = true;
    s.TaglinePerConference = true;
    s.SpellWhileTyping = true;
    s.SpellWhenSending = false;
    s.StopStealing = true;
    s.StopAsking = true;
    for (int i = 0; i < PacketInfoTexts::kCount; ++i) {
        // 18 characters, within the 20 that a 21-byte field keeps. The text for bbs_name is then
        // set to the full 20.
        s.PacketInfo.texts[static_cast<size_t>(i)] = "info " + std::to_string(i) + std::string(12, 'i');
    }
    s.PacketInfo[PacketInfoTexts::bbs_name] = std::string(20, 'B');
    for (int i = 0; i < kHeaderFieldCount; ++i) {
        // The trailing spaces show that loading does not trim the header fields.
        program.header.fields[static_cast<size_t>(i)] = "field " + std::to_string(i) + "   ";
    }
    program.header.field(HeaderField::subject) = std::string(31, 'S');
    s.QueryTo = "Query To";
    s.QueryFrom = "Query From";
    s.QuerySubject = std::string(31, 's');
    s.SendConference = "17";
    program.paths = OtherPaths();

    SaveSettings(program);
    EXPECT_EQ(fs::file_size(t.file("iw.cfg")), 3328u);
    EXPECT_EQ(fs::file_size(t.file("iw.pth")), 1280u);

    // Only the two files connect this program with the saved one.
    Program next = Fresh();
    LoadSettings(next);
    const SettingsRecord& r = next.settings;
    EXPECT_EQ(r.Tagline, s.Tagline);
    EXPECT_EQ(r.DatabaseFile, s.DatabaseFile);
    EXPECT_EQ(r.TextFileMask, s.TextFileMask);
    EXPECT_EQ(r.MessagePosition, 1234);
    EXPECT_EQ(r.Window, s.Window);
    EXPECT_EQ(r.DatabaseKind, DatabaseType::folder);
    EXPECT_EQ(r.BackgroundColor, 1);
    EXPECT_EQ(r.MessageColor, 2);
    EXPECT_EQ(r.QuoteColor, 5);
    EXPECT_EQ(r.TaglineColor, 6);
    EXPECT_FALSE(r.TaglineKeep);
    EXPECT_TRUE(r.TaglineInSequence);
    EXPECT_FALSE(r.TaglineAtRandom);
    EXPECT_FALSE(r.TaglineBestMatch);
    EXPECT_TRUE(r.TaglinePerConference);
    EXPECT_TRUE(r.SpellWhileTyping);
    EXPECT_FALSE(r.SpellWhenSending);
    EXPECT_TRUE(r.StopStealing);
    EXPECT_TRUE(r.StopAsking);
    EXPECT_EQ(r.PacketInfo.texts, s.PacketInfo.texts);
    EXPECT_EQ(next.header.fields, program.header.fields);
    EXPECT_EQ(r.QueryTo, s.QueryTo);
    EXPECT_EQ(r.QueryFrom, s.QueryFrom);
    EXPECT_EQ(r.QuerySubject, s.QuerySubject);
    EXPECT_EQ(r.SendConference, s.SendConference);
    EXPECT_EQ(r.StartupDir, Startup());
    ExpectPaths(next.paths, OtherPaths());
    // Loading has to pass the colours on to the program's working set, not just fill the record.
    EXPECT_EQ(next.colors.background, 1);
    EXPECT_EQ(next.colors.message, 2);
    EXPECT_EQ(next.colors.quote, 5);
    EXPECT_EQ(next.colors.tagline, 6);
    // The rectangle read is also applied to the window itself, including a left edge off the
    // screen.
    EXPECT_EQ(t.window.rect, s.Window);
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(SettingsFiles, MissingFilesGiveDefaultsAndNoMessage)
{
    // Loading has to clear what is already there. Without these two lines, a load that merely
    // skipped the missing files would pass as well.
    program.header.field(HeaderField::from) = "left over";
    program.settings.PacketInfo[PacketInfoTexts::user_name] = "left over";
    LoadSettings(program);
    ExpectDefaultSettings(program);
    ExpectPaths(program.paths, DefaultPathsFor(Startup()));
    for (const std::string& text : program.header.fields) {
        EXPECT_EQ(text, "");
    }
    EXPECT_EQ(t.window.rect, DefaultWindowRect(t.window.screen));
    EXPECT_EQ(t.window.title, "Inkwagon v1.09");
    // The window is not shown when there is nothing to tell; the tests with a message expect
    // exactly one show.
    EXPECT_EQ(t.window.shows, 0);
    EXPECT_TRUE(t.prompter.asked().empty());
    // Loading creates no file. That is left to SaveSettings, as the next test shows.
    EXPECT_FALSE(EntryExists(t.file("iw.cfg")));
    EXPECT_EQ(fs::current_path().string(), Startup());
}

TEST_F(SettingsFiles, FirstExitWritesBothFilesWithDefaults)
{
    LoadSettings(program);
    SaveSettings(program);
    const std::string cfg = ReadWholeFile(t.file("iw.cfg"));
    const std::string pth = ReadWholeFile(t.file("iw.pth"));
    ASSERT_EQ(cfg.size(), 3328u);
    ASSERT_EQ(pth.size(), 1280u);
    EXPECT_EQ(ReadZeroText(cfg, 0, 256), "Inkwagon: Bicycle not included");
    EXPECT_EQ(ReadZeroText(cfg, 308, 16), "MESSAGES.DAT");
    EXPECT_EQ(ReadZeroText(cfg, 324, 6), "*.txt");
    // The low byte of the 16-bit message position.
    EXPECT_EQ(cfg[332], 1);
    EXPECT_EQ(cfg[342], 1);
    EXPECT_EQ(cfg[344], 15);
    EXPECT_EQ(cfg[350], 1);
    EXPECT_EQ(cfg[354], 1);
    EXPECT_EQ(ReadI16(cfg, 334), 40);
    // The test screen is 768 high, so the window's top is (768 - 520) / 2 = 124.
    EXPECT_EQ(ReadI16(cfg, 336), (768 - 520) / 2);
    EXPECT_EQ(ReadI16(cfg, 338), 720);
    EXPECT_EQ(ReadI16(cfg, 340), 520);
    // Holds while this path stays within 67 bytes. In a longer temporary directory the slot would
    // contain just "QWK", and the start-up field checked next would be empty.
    EXPECT_EQ(ReadZeroText(cfg, 358, 68), Startup() + "/QWK");
    EXPECT_EQ(ReadZeroText(cfg, 2484, 68), Startup());
    EXPECT_EQ(ReadZeroText(pth, 0, 68), Startup() + "/QWK");
    EXPECT_EQ(ReadZeroText(pth, 340, 68), "PKZIP");
    EXPECT_EQ(pth.substr(680), std::string(600, '\0'));
    EXPECT_EQ(cfg.substr(2552), std::string(776, '\0'));
    EXPECT_EQ(cfg.substr(358 + 680, 680), std::string(680, '\0'));
    // Nothing else is left in the directory (no temporary file).
    std::vector<std::string> names = FindMatching(t.dir.path(), "*");
    EXPECT_EQ(names, (std::vector<std::string> { "iw.cfg", "iw.pth" }));
}

TEST_F(SettingsFiles, OnlyTwentySixWholeRecordsAreRead)
{
    SettingsRecord marked;
    marked.Tagline = "from the file";
    marked.MessageColor = 9;
    const std::string image = CfgImage(marked, OtherPaths(), Startup());
    struct Case {
        size_t size;
        bool read;
    };
    // A size counts by its whole 128-byte records, and there must be 26. 3400 and 3455 are 26
    // records with a remainder that is ignored; 3200 is 25, 3456 is 27 and 6656 is 52.
    for (Case c : { Case { 3328, true }, Case { 3400, true }, Case { 3455, true }, Case { 3200, false },
                    Case { 3456, false }, Case { 0, false }, Case { 6656, false } }) {
        SCOPED_TRACE(c.size);
        // Sizes below 3328 cut the image; larger ones are filled up with 'x' by the resize, so
        // bytes after the record are seen to have no effect.
        std::string bytes = image.substr(0, std::min(c.size, image.size()));
        bytes.resize(c.size, 'x');
        test::WriteFile(t.file("iw.cfg"), bytes);
        // The prompter and the window are shared by the rounds, so the previous round's records
        // must go before the counts below mean anything.
        t.prompter.clear();
        t.window.shows = 0;

        Program p = Fresh();
        LoadSettings(p);
        if (c.read) {
            EXPECT_EQ(p.settings.Tagline, "from the file");
            EXPECT_EQ(p.colors.message, 9);
            ExpectPaths(p.paths, OtherPaths());
            EXPECT_TRUE(t.prompter.asked().empty());
            EXPECT_TRUE(EntryExists(t.file("iw.cfg")));
        } else {
            ASSERT_EQ(t.prompter.asked().size(), 1u);
            const test::Question& q = t.prompter.asked()[0];
            // Compared byte for byte, with CR LF between the lines.
            EXPECT_EQ(q.text, "This new version of Inkwagon requires a new IW.CFG file.\r\n"
                              "I must delete the old one, it is no longer of use.\r\n"
                              "Your Setup|Paths information is seperate and will not be changed.");
            EXPECT_EQ(q.caption, "Inkwagon");
            EXPECT_EQ(q.buttons, Buttons::ok);
            EXPECT_EQ(t.window.shows, 1);
            // The refused file is deleted, so the next start takes the ordinary path for a missing
            // one.
            EXPECT_FALSE(EntryExists(t.file("iw.cfg")));
            ExpectDefaultSettings(p);
            // The refused image carried OtherPaths, but nothing is taken from it, not even the
            // paths copy.
            ExpectPaths(p.paths, DefaultPathsFor(Startup()));
        }
    }
}

TEST_F(SettingsFiles, WrongSizedCfgKeepsThePathsOfIwPth)
{
    // 25 records of 128 bytes, one too few, so this file is refused.
    test::WriteFile(t.file("iw.cfg"), std::string(3200, '\0'));
    test::WriteFile(t.file("iw.pth"), PthImage(OtherPaths(), Startup()));
    LoadSettings(program);
    EXPECT_EQ(t.prompter.messages().size(), 1u);
    ExpectPaths(program.paths, OtherPaths());
}

TEST_F(SettingsFiles, SettingsFilesThatAreNoOrdinaryFilesAreToldAndTheProgramStarts)
{
    // A pipe would wait for ever when opened; /dev/zero never ends.
    ASSERT_EQ(::mkfifo(t.file("iw.cfg").c_str(), 0600), 0);
    // The link is followed and its target judged: what counts is that /dev/zero is a device.
    std::filesystem::create_symlink("/dev/zero", t.file("iw.pth"));
    LoadSettings(program);
    const std::string after = " Inkwagon goes on without it.";
    // One message per file, iw.cfg first. The comparison covers the order as well as the texts.
    EXPECT_EQ(t.prompter.messages(),
              (std::vector<std::string> {
                  "iw.cfg was not read: it is not an ordinary file (a device or a pipe)." + after,
                  "iw.pth was not read: it is not an ordinary file (a device or a pipe)." + after }));
    ExpectDefaultSettings(program);
    ExpectPaths(program.paths, DefaultPathsFor(Startup()));
}

TEST_F(SettingsFiles, AnIwPthLongerThanItsSlotsIsReadOnlyAsFarAsThem)
{
    test::WriteFile(t.file("iw.pth"), PthImage(OtherPaths(), Startup()));
    // Growing the file to 1 GiB adds zeros that take hardly any disk space, but reading it as a
    // whole would need that much memory.
    std::filesystem::resize_file(t.file("iw.pth"), uint64_t { 1 } << 30); // sparse
    LoadSettings(program);
    ExpectPaths(program.paths, OtherPaths());
    // Extra length does not count as damage; a file too short for its ten slots does.
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(SettingsFiles, IwPthWithoutIwCfgGivesItsPathsAndOtherwiseDefaults)
{
    test::WriteFile(t.file("iw.pth"), PthImage(OtherPaths(), Startup()));
    LoadSettings(program);
    // iw.pth is read even though no iw.cfg was found, while the remaining settings take their
    // defaults.
    ExpectPaths(program.paths, OtherPaths());
    ExpectDefaultSettings(program);
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(SettingsFiles, IwPthWinsOverThePathsCopyInIwCfg)
{
    Paths inCfg = DefaultPathsFor("/old");
    // These paths are absolute, so they read back unchanged although the process is not running in
    // "/old".
    test::WriteFile(t.file("iw.cfg"), CfgImage(SettingsRecord {}, inCfg, "/old"));
    LoadSettings(program);
    // Without iw.pth the copy inside iw.cfg is used.
    ExpectPaths(program.paths, inCfg);

    // iw.cfg is still there with the old paths, so what the next load returns shows which file has
    // precedence.
    test::WriteFile(t.file("iw.pth"), PthImage(OtherPaths(), Startup()));
    Program p = Fresh();
    LoadSettings(p);
    ExpectPaths(p.paths, OtherPaths());
}

TEST_F(SettingsFiles, ShortIwPthKeepsItsWholeSlotsAndNamesTheOthers)
{
    Paths inCfg = DefaultPathsFor("/from/cfg");
    test::WriteFile(t.file("iw.cfg"), CfgImage(SettingsRecord {}, inCfg, "/from/cfg"));
    // 600 / 68 gives 8 whole slots, 544 bytes; the 56 bytes of the ninth are dropped, not read as
    // a shortened text.
    test::WriteFile(t.file("iw.pth"), PthImage(OtherPaths(), Startup()).substr(0, 600)); // 8 whole slots
    LoadSettings(program);

    Paths expected = OtherPaths();
    // The two missing slots come from the copy in iw.cfg, not from the defaults. The log path
    // below "/from/cfg" is the one that tells them apart, as the editor command is the same in
    // both.
    expected.EditorCommand = inCfg.EditorCommand;
    expected.LogFile = inCfg.LogFile;
    ExpectPaths(program.paths, expected);
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    // The message gives the values now in force, so the user sees what replaced the unreadable
    // entries.
    EXPECT_EQ(t.prompter.messages()[0], "IW.PTH is damaged: it is shorter than it should be.\r\n"
                                        "These Setup|Paths entries could not be read from it and are now:\r\n"
                                        "Path/Name-commands to ext. EDITOR: NOTEPAD useredit.txt\r\n"
                                        "Path/Name to LOG file: /from/cfg/IW.LOG\r\n"
                                        "Please check them in Setup|Paths.");
    EXPECT_EQ(t.window.shows, 1);
    // The file is left alone; the next exit writes it whole.
    EXPECT_EQ(fs::file_size(t.file("iw.pth")), 600u);
}

// A zero-filled path slot (in iw.pth, or in the copy iw.cfg holds) once made every start end
// on making the directory "": it takes its default, the user is told once, and the next exit
// stores the default.
TEST_F(SettingsFiles, EmptyPathSlotsTakeTheirDefaultsAndAreToldOnce)
{
    for (const char* file : { "iw.pth", "iw.cfg" }) {
        SCOPED_TRACE(file);
        // A new directory and new ports for each round, so the file and the message of the first
        // cannot affect the second. The guard after it nests inside the fixture's own and is
        // undone when the round ends.
        TestProgram u;
        CurrentDirectoryGuard here(u.dir.path());
        Paths stored = OtherPaths();
        stored.WorkDir.clear();
        stored.LogFile.clear();
        stored.TerminalCommand.clear(); // a command may be empty: none is set up
        test::WriteFile(u.file(file), std::string(file) == "iw.pth"
                                          ? PthImage(stored, Startup())
                                          : CfgImage(SettingsRecord {}, stored, Startup()));
        // Built by hand because Fresh() would connect the program to the ports of t and not to
        // those of u.
        Program p(Ports { u.prompter, u.sound, u.clock, u.window, u.area, u.dialogs, u.runner });
        LoadSettings(p);

        Paths expected = stored;
        // Defaults are taken below the current start-up directory. The empty terminal command
        // stays empty in the expected set.
        expected.WorkDir = Startup() + "/WORK";
        expected.LogFile = Startup() + "/IW.LOG";
        ExpectPaths(p.paths, expected);
        // Entries appear in slot order, WORK before LOG, and the terminal command is not listed.
        EXPECT_EQ(u.prompter.messages(),
                  (std::vector<std::string> {
                      "These Setup|Paths entries were empty and now have their defaults:\r\n"
                      "Path to WORK dir: " +
                      Startup() +
                      "/WORK\r\n"
                      "Path/Name to LOG file: " +
                      Startup() +
                      "/IW.LOG\r\n"
                      "Please check them in Setup|Paths." }));
        EXPECT_EQ(u.window.shows, 1);

        // Saving writes the defaults into both files, so the next load meets no empty path slot
        // and has nothing to tell.
        SaveSettings(p);
        Program next(Ports { u.prompter, u.sound, u.clock, u.window, u.area, u.dialogs, u.runner });
        LoadSettings(next);
        ExpectPaths(next.paths, expected);
        EXPECT_EQ(u.prompter.messages().size(), 1u) << "told once";
    }
}

TEST_F(SettingsFiles, ShortIwPthWithoutIwCfgLeavesDefaults)
{
    // 100 bytes hold one whole slot; the second is cut off after 32 bytes and counts as missing.
    test::WriteFile(t.file("iw.pth"), PthImage(OtherPaths(), Startup()).substr(0, 100));
    LoadSettings(program);
    Paths expected = DefaultPathsFor(Startup());
    expected.QwkDir = OtherPaths().QwkDir;
    ExpectPaths(program.paths, expected);
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    // Just the first lost entry is looked for. With no iw.cfg to supply a value, it shows the
    // default below the start-up directory.
    EXPECT_NE(t.prompter.messages()[0].find("Path to REP packets: " + Startup() + "/REP\r\n"),
              std::string::npos);
}

TEST_F(SettingsFiles, ColoursReadAreTheColoursInUse)
{
    std::string cfg = CfgImage(SettingsRecord {}, DefaultPathsFor(Startup()), Startup());
    // Bytes 343 to 346 are background, message, quote and tagline colour. 0x1F is 31, above the
    // highest colour 15, so the tagline colour becomes 4.
    cfg.replace(343, 4, "\x07\x08\x0E\x1F", 4); // the last is out of range and gives its default
    test::WriteFile(t.file("iw.cfg"), cfg);
    LoadSettings(program);
    EXPECT_EQ(program.colors.background, 7);
    EXPECT_EQ(program.colors.message, 8);
    EXPECT_EQ(program.colors.quote, 14);
    EXPECT_EQ(program.colors.tagline, 4);
    // The corrected value goes into the record too, so record and colours in use agree and a later
    // save writes 4.
    EXPECT_EQ(program.settings.TaglineColor, 4);
}

TEST_F(SettingsFiles, StoredStartupDirIsNotHonoured)
{
    SettingsRecord s;
    // Loading replaces this with the current directory, so settings files moved elsewhere do not
    // point back to their old place.
    s.StartupDir = "/somewhere/else";
    s.Tagline = "read";
    test::WriteFile(t.file("iw.cfg"), CfgImage(s, DefaultPathsFor(Startup()), Startup()));
    test::WriteFile(t.file("iw.pth"), PthImage(OtherPaths(), Startup()));
    LoadSettings(program);
    EXPECT_EQ(program.settings.Tagline, "read");
    EXPECT_EQ(program.settings.StartupDir, Startup());
    ExpectPaths(program.paths, OtherPaths());
    SaveSettings(program);
    // The next save overwrites the stored value as well.
    EXPECT_EQ(ReadZeroText(ReadWholeFile(t.file("iw.cfg")), 2484, 68), Startup());
}

TEST_F(SettingsFiles, NamesAreFoundWithoutRegardToCase)
{
    SettingsRecord s;
    s.Tagline = "upper case file";
    test::WriteFile(t.file("IW.CFG"), CfgImage(s, DefaultPathsFor(Startup()), Startup()));
    LoadSettings(program);
    EXPECT_EQ(program.settings.Tagline, "upper case file");
    SaveSettings(program);
    // Saving has to write to the name it found. On a file system that distinguishes case, a second
    // file iw.cfg would show up in this list, since the pattern matches either spelling.
    EXPECT_EQ(FindMatching(t.dir.path(), "*.cfg"), (std::vector<std::string> { "IW.CFG" }));
}

TEST_F(SettingsFiles, LongStartupDirStoresRelativePathsAndReadsThemBackInFull)
{
    // Two names of 40 characters with their separators add 82, so the path exceeds a slot's 67
    // bytes wherever the temporary directory lies.
    const fs::path deep = t.dir.path() / std::string(40, 'd') / std::string(40, 'e');
    fs::create_directories(deep);
    // From here on Startup() returns the deep directory, and the program loads and saves there.
    CurrentDirectoryGuard inDeep(deep);
    // Without this length the full paths would fit and the relative forms below would not arise.
    ASSERT_GT(Startup().size(), 67u);

    LoadSettings(program);
    EXPECT_EQ(program.paths.QwkDir, Startup() + "/QWK");
    program.paths.WorkDir = Startup() + "/mail/WORK";
    // Outside the start-up directory but short enough, so it is stored in full among the relative
    // ones.
    program.paths.RepDir = "/var/rep";
    SaveSettings(program);
    EXPECT_TRUE(t.prompter.asked().empty());

    const std::string pth = ReadWholeFile(deep / "iw.pth");
    const std::string cfg = ReadWholeFile(deep / "iw.cfg");
    EXPECT_EQ(ReadZeroText(pth, 0, 68), "QWK");
    EXPECT_EQ(ReadZeroText(pth, 68, 68), "/var/rep");
    EXPECT_EQ(ReadZeroText(pth, 136, 68), "mail/WORK");
    EXPECT_EQ(ReadZeroText(pth, 204, 68), "BACKUPS");
    EXPECT_EQ(ReadZeroText(pth, 272, 68), "DATABASE");
    EXPECT_EQ(ReadZeroText(pth, 340, 68), "PKZIP");
    EXPECT_EQ(ReadZeroText(pth, 612, 68), "IW.LOG");
    // The copy in iw.cfg uses the same relative forms as iw.pth.
    EXPECT_EQ(cfg.substr(358, 680), pth.substr(0, 680));
    EXPECT_EQ(cfg.substr(2484, 68), std::string(68, '\0')); // too long for its field: stored empty

    Program next = Fresh();
    LoadSettings(next);
    // Loading puts the start-up directory back in front of the relative entries, so the paths in
    // memory are the full ones again.
    ExpectPaths(next.paths, program.paths);
    EXPECT_EQ(next.paths.WorkDir, Startup() + "/mail/WORK");
}

TEST_F(SettingsFiles, PathThatCannotBeStoredIsReplacedByItsDefaultAndTheUserTold)
{
    LoadSettings(program);
    // 81 bytes and not below the start-up directory, so neither the full nor the relative form can
    // be stored.
    const std::string lost = "/elsewhere/" + std::string(70, 'w');
    program.paths.WorkDir = lost;
    SaveSettings(program);
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    // The message quotes the path that is given up, since the files will hold the default in its
    // place.
    EXPECT_EQ(t.prompter.messages()[0], "These Setup|Paths entries are too long to be kept in IW.PTH:\r\n"
                                        "Path to WORK dir: " +
                                            lost +
                                            "\r\n"
                                            "The next start uses their defaults instead.");
    Program next = Fresh();
    LoadSettings(next);
    EXPECT_EQ(next.paths.WorkDir, Startup() + "/WORK");
}

TEST_F(SettingsFiles, ReadFailureOfAnExistingFileIsFatal)
{
    // A regular file whose reading fails (the process's memory at address 0 is not mapped).
    fs::create_symlink("/proc/self/mem", t.file("iw.pth"));
    Program p = Fresh();
    // An error while reading ends the load, unlike a pipe, device or folder, which is reported by
    // a message and passed over.
    EXPECT_THROW(LoadSettings(p), FatalFileError);
}

TEST_F(SettingsFiles, AFolderNamedLikeASettingsFileIsToldAndLeftAlone)
{
    for (const char* name : { "iw.cfg", "iw.pth" }) {
        SCOPED_TRACE(name);
        // The folder is removed at the end of the round, so each name is tried without the other
        // and produces a single message.
        fs::create_directory(t.file(name));
        t.prompter.clear();
        Program p = Fresh();
        LoadSettings(p);
        EXPECT_EQ(t.prompter.messages(),
                  std::vector<std::string> { std::string(name) +
                                             " was not read: it is a folder, not a file. Inkwagon "
                                             "goes on without it." });
        // It is left in place, unlike an iw.cfg of the wrong size, which is deleted.
        EXPECT_TRUE(fs::is_directory(t.file(name)));
        fs::remove(t.file(name));
    }
}

TEST_F(SettingsFiles, WriteFailureIsFatalAndLeavesNothingHalfWritten)
{
    // Both files exist in full before the failure, so there is an earlier iw.pth to compare with.
    LoadSettings(program);
    SaveSettings(program);
    const std::string pthBefore = ReadWholeFile(t.file("iw.pth"));
    // An iw.cfg that cannot be replaced: a directory with something in it.
    fs::remove(t.file("iw.cfg"));
    // The entry inside matters: a directory that is not empty cannot be replaced by renaming a
    // file over it.
    test::WriteFile(t.file("iw.cfg") / "keep", "x");
    // Makes the new iw.pth differ from the old one; otherwise the comparison below could not tell
    // whether it had been rewritten.
    program.paths.QwkDir = "/changed";
    EXPECT_THROW(SaveSettings(program), FatalFileError);
    EXPECT_TRUE(fs::is_directory(t.file("iw.cfg")));
    EXPECT_EQ(ReadWholeFile(t.file("iw.pth")), pthBefore); // iw.pth comes second and is not reached
    // No temporary file of the failed write remains beside the two names.
    EXPECT_EQ(FindMatching(t.dir.path(), "*"), (std::vector<std::string> { "iw.cfg", "iw.pth" }));
}

TEST_F(SettingsFiles, DefaultWindowRectFollowsTheScreen)
{
    struct Case {
        ScreenSize screen;
        WindowRect rect;
    };
    // At 640 by 480 the window fills the screen. On the larger screens it is 720 by 520 with its
    // left edge fixed at 40, not centred; the top is half the remaining height, rounded down:
    // (1081 - 520) / 2 gives 280.
    for (Case c :
         { Case { { 640, 480 }, { 0, 0, 640, 480 } }, Case { { 800, 600 }, { 40, 40, 720, 520 } },
           Case { { 1024, 768 }, { 40, 124, 720, 520 } }, Case { { 1920, 1081 }, { 40, 280, 720, 520 } } }) {
        SCOPED_TRACE(c.screen.width);
        EXPECT_EQ(DefaultWindowRect(c.screen), c.rect);
        // No settings file exists in this test, so loading has to work the rectangle out from this
        // screen.
        t.window.screen = c.screen;
        Program p = Fresh();
        LoadSettings(p);
        EXPECT_EQ(p.settings.Window, c.rect);
        EXPECT_EQ(t.window.rect, c.rect);
    }
}

TEST(WindowFields, ClientSizeAndMove)
{
    SettingsRecord s;
    s.Window = { 1, 2, 3, 4 };
    // The stored size is that of the whole window, so the frame is added to the client size: 712 +
    // 8 = 720 and 474 + 46 = 520. The position stays as it was.
    TakeClientSize(s, 712, 474);
    EXPECT_EQ(s.Window, (WindowRect { 1, 2, 720, 520 }));
    // A move changes the position alone, and coordinates left of the screen are kept as they are.
    TakeWindowMove(s, -8, 30);
    EXPECT_EQ(s.Window, (WindowRect { -8, 30, 720, 520 }));
}

} // namespace
} // namespace iw
