// The byte layouts of iw.cfg and iw.pth, and the stored forms of paths.

#include "shell/SettingsFile.h"
#include "platform/ByteFields.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace iw {
namespace {

// At 13 characters this leaves room for the default paths to fit a slot in full, so slots built
// from it hold absolute paths. Tests that need the relative form build a start-up directory of 75
// bytes instead.
const std::string kStartup = "/home/user/iw";

StoredPathSlots DefaultSlots()
{
    // StorePaths adds to this list the numbers of slots whose text it had to replace. An empty
    // list therefore proves that the defaults went in unchanged.
    std::vector<int> replaced;
    StoredPathSlots slots = StorePaths(DefaultPathsFor(kStartup), kStartup, replaced);
    // EXPECT, because the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_TRUE(replaced.empty());
    return slots;
}

std::string DefaultCfg()
{
    // Encoded anew on every call, so a test may overwrite bytes in its own copy without touching
    // what another test sees.
    return EncodeSettingsFile(SettingsRecord {}, CurrentHeader {}, DefaultSlots());
}

struct Decoded {
    SettingsRecord settings;
    CurrentHeader header;
    Paths paths;
};

Decoded Decode(const std::string& image)
{
    Decoded d;
    // Relative paths in the image are resolved against kStartup. An image shorter than the record
    // throws out of this helper.
    DecodeSettingsFile(image, d.settings, d.header, d.paths, kStartup);
    return d;
}

TEST(PathsSlot, CountsFromOneInFileOrder)
{
    Paths p = DefaultPathsFor(kStartup);
    // The addresses are compared, not the texts: slot() has to return the member itself, so that
    // writing through it changes the named field.
    EXPECT_EQ(&p.slot(1), &p.QwkDir);
    EXPECT_EQ(&p.slot(2), &p.RepDir);
    EXPECT_EQ(&p.slot(3), &p.WorkDir);
    EXPECT_EQ(&p.slot(4), &p.BackupsDir);
    EXPECT_EQ(&p.slot(5), &p.DatabaseDir);
    EXPECT_EQ(&p.slot(6), &p.ArchiverCommand);
    EXPECT_EQ(&p.slot(7), &p.UnarchiverCommand);
    EXPECT_EQ(&p.slot(8), &p.TerminalCommand);
    EXPECT_EQ(&p.slot(9), &p.EditorCommand);
    EXPECT_EQ(&p.slot(10), &p.LogFile);
    // Valid numbers are 1 to 10. StoredPathSlots is indexed from 0 instead, so slot 6 here is
    // element 5 there.
    EXPECT_THROW(p.slot(0), std::out_of_range);
    EXPECT_THROW(p.slot(11), std::out_of_range);
    const Paths& c = p;
    EXPECT_EQ(c.slot(6), "PKZIP");
}

TEST(DefaultPathsFor, DirectoriesBelowStartupAndFixedCommands)
{
    Paths p = DefaultPathsFor(kStartup);
    EXPECT_EQ(p.QwkDir, "/home/user/iw/QWK");
    EXPECT_EQ(p.RepDir, "/home/user/iw/REP");
    EXPECT_EQ(p.WorkDir, "/home/user/iw/WORK");
    EXPECT_EQ(p.BackupsDir, "/home/user/iw/BACKUPS");
    EXPECT_EQ(p.DatabaseDir, "/home/user/iw/DATABASE");
    EXPECT_EQ(p.LogFile, "/home/user/iw/IW.LOG");
    EXPECT_EQ(p.ArchiverCommand, "PKZIP");
    EXPECT_EQ(p.UnarchiverCommand, "PKUNZIP");
    EXPECT_EQ(p.TerminalCommand, "TELIX");
    EXPECT_EQ(p.EditorCommand, "NOTEPAD useredit.txt");
    // At the root the separator is not doubled.
    EXPECT_EQ(DefaultPathsFor("/").QwkDir, "/QWK");
}

TEST(SettingsImage, DefaultBytesAtTheirOffsets)
{
    const std::string cfg = DefaultCfg();
    // 3328 is 26 times 128. The test stops here on a wrong size, since substr throws when its
    // offset lies beyond the end.
    ASSERT_EQ(cfg.size(), 3328u);
    // The text has 30 characters; comparing 31 bytes shows that its terminator is written too.
    EXPECT_EQ(cfg.substr(0, 31), std::string("Inkwagon: Bicycle not included") + '\0');
    EXPECT_EQ(cfg.substr(308, 13), std::string("MESSAGES.DAT") + '\0');
    // Five characters and the terminator fill this 6-byte field, so a longer mask cannot be kept.
    EXPECT_EQ(cfg.substr(324, 6), std::string("*.txt") + '\0');
    EXPECT_EQ(ReadI16(cfg, 332), 1);
    EXPECT_EQ(cfg[342], 1);
    EXPECT_EQ(cfg[343], 0);
    EXPECT_EQ(cfg[344], 15);
    EXPECT_EQ(cfg[345], 3);
    EXPECT_EQ(cfg[346], 4);
    // Bytes 348 to 356 are the nine flags. The ones that are on by default are 350, tagline at
    // random, and 354, spelling when sending. The length is given because the literal would
    // otherwise end at its first zero.
    EXPECT_EQ(cfg.substr(348, 9), std::string("\0\0\1\0\0\0\1\0\0", 9));
    EXPECT_EQ(ReadZeroText(cfg, 358, 68), "/home/user/iw/QWK");
    // Slot n starts at 358 + (n - 1) * 68, so slot 6 starts at 698.
    EXPECT_EQ(ReadZeroText(cfg, 358 + 5 * 68, 68), "PKZIP");
    EXPECT_EQ(ReadZeroText(cfg, 358 + 8 * 68, 68), "NOTEPAD useredit.txt");
    EXPECT_EQ(ReadZeroText(cfg, 358 + 9 * 68, 68), "/home/user/iw/IW.LOG");

    struct Reserved {
        size_t offset, width;
    };
    // These are the gaps between fields and must stay zero. For example, nine packet texts of 21
    // bytes from 1718 end at 1907, leaving one byte before the header fields at 1908. The last
    // gap, 2552 + 776, ends exactly at 3328.
    for (Reserved r : { Reserved { 256, 52 }, Reserved { 330, 2 }, Reserved { 347, 1 }, Reserved { 357, 1 },
                        Reserved { 358 + 10 * 68, 10 * 68 }, Reserved { 1907, 1 }, Reserved { 2552, 776 } }) {
        EXPECT_EQ(cfg.substr(r.offset, r.width), std::string(r.width, '\0')) << "reserved at " << r.offset;
    }
}

TEST(PathsImage, SlotsAt68ByteStepsThenZeros)
{
    const std::string pth = EncodePathsFile(DefaultSlots());
    // Ten slots of 68 bytes make 680; the other 600 bytes are zeros.
    ASSERT_EQ(pth.size(), 1280u);
    EXPECT_EQ(ReadZeroText(pth, 0, 68), "/home/user/iw/QWK");
    EXPECT_EQ(ReadZeroText(pth, 136, 68), "/home/user/iw/WORK");
    EXPECT_EQ(pth.substr(340, 6), std::string("PKZIP") + '\0');
    EXPECT_EQ(ReadZeroText(pth, 408, 68), "PKUNZIP");
    EXPECT_EQ(ReadZeroText(pth, 476, 68), "TELIX");
    EXPECT_EQ(ReadZeroText(pth, 612, 68), "/home/user/iw/IW.LOG");
    EXPECT_EQ(pth.substr(680), std::string(600, '\0'));
    // The same ten slots as iw.cfg's first ten, byte for byte.
    EXPECT_EQ(pth.substr(0, 680), DefaultCfg().substr(358, 680));
}

TEST(SettingsImage, TextWithoutTerminatorIsCutAtWidthLessOne)
{
    std::string cfg = DefaultCfg();
    // Count and replacement length are equal, so the image keeps its size and the later offsets
    // stay right. The field now holds no zero byte, and the decoder has to stop by width: 256
    // bytes give 255 characters.
    cfg.replace(0, 256, 256, 't');
    cfg.replace(308, 16, 16, 'D');
    cfg.replace(324, 6, 6, 'M');
    cfg.replace(358 + 2 * 68, 68, 68, 'w'); // WORK slot: a relative path of 67 'w'
    // Text 6 of the 21-byte packet texts, at 1844. The next line fills header field 4 of the
    // 32-byte ones, at 2036.
    cfg.replace(1718 + 6 * 21, 21, 21, 'u');
    cfg.replace(1908 + 4 * 32, 32, 32, 'T');
    cfg.replace(2452, 32, 32, 'c');
    Decoded d = Decode(cfg);
    EXPECT_EQ(d.settings.Tagline, std::string(255, 't'));
    EXPECT_EQ(d.settings.DatabaseFile, std::string(15, 'D'));
    EXPECT_EQ(d.settings.TextFileMask, std::string(5, 'M'));
    // The result has 13 + 1 + 67 = 81 characters, more than a slot holds: the width limits the
    // stored form, not the path in memory.
    EXPECT_EQ(d.paths.WorkDir, kStartup + "/" + std::string(67, 'w'));
    EXPECT_EQ(d.settings.PacketInfo[PacketInfoTexts::user_name], std::string(20, 'u'));
    EXPECT_EQ(d.header.field(HeaderField::to), std::string(31, 'T'));
    EXPECT_EQ(d.settings.SendConference, std::string(31, 'c'));
}

TEST(SettingsImage, OutOfRangeBytesGiveTheFieldsDefault)
{
    // Each row lists all five expected values, so a bad byte that disturbed a neighbouring field
    // would show as well.
    struct Case {
        size_t offset;
        char byte;
        DatabaseType kind;
        uint8_t background, message, quote, tagline;
    };
    // Kinds 0 to 2 and colours 0 to 15 are accepted as they are. Beyond that a field falls back to
    // its own default and is not clamped: 16 gives background 0, message colour 0x80 gives 15, and
    // quote colour 100 gives 3.
    const Case cases[] = {
        { 342, 0, DatabaseType::folder, 0, 15, 3, 4 },  { 342, 2, DatabaseType::outbox, 0, 15, 3, 4 },
        { 342, 3, DatabaseType::inbox, 0, 15, 3, 4 },   { 342, '\xFF', DatabaseType::inbox, 0, 15, 3, 4 },
        { 343, 15, DatabaseType::inbox, 15, 15, 3, 4 }, { 343, 16, DatabaseType::inbox, 0, 15, 3, 4 },
        { 344, 0, DatabaseType::inbox, 0, 0, 3, 4 },    { 344, '\x80', DatabaseType::inbox, 0, 15, 3, 4 },
        { 345, 9, DatabaseType::inbox, 0, 15, 9, 4 },   { 345, 100, DatabaseType::inbox, 0, 15, 3, 4 },
        { 346, 12, DatabaseType::inbox, 0, 15, 3, 12 }, { 346, 16, DatabaseType::inbox, 0, 15, 3, 4 },
    };
    for (const Case& c : cases) {
        std::string cfg = DefaultCfg();
        cfg[c.offset] = c.byte;
        Decoded d = Decode(cfg);
        // The cast to uint8_t comes first so that 0xFF prints as 255 and not as -1 where char is
        // signed.
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " byte " << int(uint8_t(c.byte)));
        EXPECT_EQ(d.settings.DatabaseKind, c.kind);
        EXPECT_EQ(d.settings.BackgroundColor, c.background);
        EXPECT_EQ(d.settings.MessageColor, c.message);
        EXPECT_EQ(d.settings.QuoteColor, c.quote);
        EXPECT_EQ(d.settings.TaglineColor, c.tagline);
    }
}

TEST(SettingsImage, TaglineChoiceMustBeExactlyOne)
{
    struct Case {
        const char* flags; // bytes 348 to 351
        bool keep, sequence, random, best;
    };
    // A single flag that is set decides the choice. With none, two or four set the result is
    // random: 1,0,0,1 gives neither keep nor best match.
    const Case cases[] = {
        { "\1\0\0\0", true, false, false, false }, { "\0\1\0\0", false, true, false, false },
        { "\0\0\0\1", false, false, false, true }, { "\0\0\2\0", false, false, true, false },
        { "\0\0\0\0", false, false, true, false }, { "\1\0\0\1", false, false, true, false },
        { "\1\1\1\1", false, false, true, false },
    };
    for (const Case& c : cases) {
        std::string cfg = DefaultCfg();
        // The length 4 has to be passed, because the flags contain zero bytes and a plain C string
        // copy would stop at the first.
        cfg.replace(348, 4, c.flags, 4);
        Decoded d = Decode(cfg);
        SCOPED_TRACE(testing::Message()
                     << "flags " << int(c.flags[0]) << int(c.flags[1]) << int(c.flags[2]) << int(c.flags[3]));
        EXPECT_EQ(d.settings.TaglineKeep, c.keep);
        EXPECT_EQ(d.settings.TaglineInSequence, c.sequence);
        EXPECT_EQ(d.settings.TaglineAtRandom, c.random);
        EXPECT_EQ(d.settings.TaglineBestMatch, c.best);
    }
}

TEST(SettingsImage, AnyNonZeroFlagByteIsOn)
{
    std::string cfg = DefaultCfg();
    // In file order these are per conference, spell while typing, spell when sending, stop
    // stealing and stop asking.
    cfg.replace(352, 5, "\2\xFF\0\1\x7F", 5);
    Decoded d = Decode(cfg);
    EXPECT_TRUE(d.settings.TaglinePerConference);
    EXPECT_TRUE(d.settings.SpellWhileTyping);
    EXPECT_FALSE(d.settings.SpellWhenSending);
    EXPECT_TRUE(d.settings.StopStealing);
    EXPECT_TRUE(d.settings.StopAsking);
    // Written back as exactly 1 and 0.
    std::vector<int> replaced;
    std::string again = EncodeSettingsFile(d.settings, d.header, StorePaths(d.paths, kStartup, replaced));
    EXPECT_EQ(again.substr(352, 5), std::string("\1\1\0\1\1", 5));
}

TEST(SettingsImage, WindowFieldsAreSigned16BitAndClampedWhenWritten)
{
    SettingsRecord s;
    // -32768 is the lowest value that 16 bits hold and survives; 40000 is above the highest and is
    // written as 32767.
    s.Window = { -3, -32768, 40000, 520 };
    s.MessagePosition = -1;
    std::string cfg = EncodeSettingsFile(s, CurrentHeader {}, DefaultSlots());
    // Low byte first: position -1, then left -3, top -32768, width 32767 and height 520, which is
    // 0x0208 and so is stored as 08 02.
    EXPECT_EQ(cfg.substr(332, 10), std::string("\xFF\xFF\xFD\xFF\x00\x80\xFF\x7F\x08\x02", 10));
    Decoded d = Decode(cfg);
    EXPECT_EQ(d.settings.Window, (WindowRect { -3, -32768, 32767, 520 }));
    EXPECT_EQ(d.settings.MessagePosition, -1);
}

TEST(SettingsImage, MessagePositionBeyondSixteenBitsIsStoredAsOne)
{
    SettingsRecord s;
    s.MessagePosition = 32767;
    EXPECT_EQ(EncodeSettingsFile(s, CurrentHeader {}, DefaultSlots()).substr(332, 2), "\xFF\x7F");
    s.MessagePosition = 40000; // held in memory for a long list, but not in the file's 16 bits
    // Unlike the window fields, the position is not clamped to 32767 but goes back to the first
    // message.
    EXPECT_EQ(EncodeSettingsFile(s, CurrentHeader {}, DefaultSlots()).substr(332, 2),
              std::string("\x01\x00", 2));
}

TEST(SettingsImage, StartupDirThatDoesNotFitIsStoredEmpty)
{
    SettingsRecord s;
    // 67 characters and the terminator fill the 68-byte field exactly.
    s.StartupDir = std::string(67, 'a');
    EXPECT_EQ(ReadZeroText(EncodeSettingsFile(s, CurrentHeader {}, DefaultSlots()), 2484, 68), s.StartupDir);
    // One character more does not fit. The field is left empty, since a cut path would name a
    // different directory.
    s.StartupDir = "/" + std::string(67, 'a');
    EXPECT_EQ(EncodeSettingsFile(s, CurrentHeader {}, DefaultSlots()).substr(2484, 68),
              std::string(68, '\0'));
}

TEST(SettingsImage, ShorterThanTheRecordIsRefused)
{
    Decoded d;
    // One byte short of 3328. DecodeSettingsFile checks the length itself and does not leave that
    // to its caller.
    EXPECT_THROW(DecodeSettingsFile(std::string(3327, '\0'), d.settings, d.header, d.paths, kStartup),
                 std::invalid_argument);
}

TEST(PathsImage, ShortImageGivesItsWholeSlotsOnly)
{
    std::vector<int> replaced;
    // A different root shows where a directory slot or the log slot came from. Slots 6 to 9 hold
    // the same commands in both sets, so for them it is the returned count that tells.
    Paths written = DefaultPathsFor("/other");
    const std::string pth = EncodePathsFile(StorePaths(written, "/other", replaced));
    struct Case {
        size_t size;
        int slots;
    };
    // The count is the size divided by 68, rounded down and limited to 10: 200 bytes hold two
    // slots, and the 64 bytes left over are ignored.
    for (Case c : { Case { 0, 0 }, Case { 67, 0 }, Case { 68, 1 }, Case { 200, 2 }, Case { 679, 9 },
                    Case { 680, 10 }, Case { 1280, 10 } }) {
        Paths p = DefaultPathsFor(kStartup);
        EXPECT_EQ(DecodePathsFile(std::string_view(pth).substr(0, c.size), p, kStartup), c.slots);
        for (int i = 1; i <= Paths::kCount; ++i) {
            // Slots past the count must keep what p held before the call, so a caller can fill in
            // fallbacks first.
            EXPECT_EQ(p.slot(i), i <= c.slots ? written.slot(i) : DefaultPathsFor(kStartup).slot(i))
                << "size " << c.size << " slot " << i;
        }
    }
}

TEST(StoredPathForm, FullPathWhenItFitsElseRelativeToStartup)
{
    const std::string deep = "/srv/" + std::string(70, 'd'); // deeper than a slot holds
    struct Case {
        std::string path, startup;
        // nullopt means that the path cannot be stored, which differs from an empty text that is
        // stored as empty.
        std::optional<std::string> stored;
    };
    // The limit is 67 bytes. A full path within it is kept as it is; a longer one below the
    // start-up directory loses that prefix and the slashes after it, and the rest must fit in
    // turn. Below "/", a slash and 67 characters make 68 bytes, but the remaining 67 fit.
    const Case cases[] = {
        { "/home/user/iw/QWK", kStartup, "/home/user/iw/QWK" },
        { "", kStartup, "" },
        { "WORK", kStartup, "WORK" },
        { "/" + std::string(66, 'p'), kStartup, "/" + std::string(66, 'p') },
        { deep + "/QWK", deep, "QWK" },
        { deep + "/mail/WORK", deep, "mail/WORK" },
        { deep + "/mail/WORK", deep + "/", "mail/WORK" },
        { deep + "//IW.LOG", deep, "IW.LOG" },
        { deep, deep, "." },
        { deep + "/", deep, "." },
        { deep + "/" + std::string(67, 'r'), deep, std::string(67, 'r') },
        { deep + "/" + std::string(68, 'r'), deep, std::nullopt },
        { deep + "x/QWK", deep, std::nullopt }, // a sibling of the start-up directory, not below it
        { "/elsewhere/" + std::string(70, 'e'), deep, std::nullopt },
        { std::string(68, 'r'), deep, std::nullopt },
        { "/" + std::string(67, 'q'), "/", std::string(67, 'q') },
        { "/" + std::string(68, 'q'), "/", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredPathForm(c.path, c.startup), c.stored) << c.path << " under " << c.startup;
    }
}

TEST(StoredSlotForm, CommandsAreTextsOfAtMost67Bytes)
{
    const std::string deep = "/srv/" + std::string(70, 'd');
    EXPECT_EQ(StoredSlotForm(6, std::string(67, 'z'), kStartup), std::string(67, 'z'));
    EXPECT_EQ(StoredSlotForm(9, std::string(68, 'z'), kStartup), std::nullopt);
    // A command is never taken as a path below the start-up directory.
    EXPECT_EQ(StoredSlotForm(7, deep + "/unzip", deep), std::nullopt);
    // Slots 3 and 10 are paths, so the 80 bytes of the first shorten to "WORK"; the log file
    // follows the same rule as the directories.
    EXPECT_EQ(StoredSlotForm(3, deep + "/WORK", deep), "WORK");
    EXPECT_EQ(StoredSlotForm(10, deep + "/IW.LOG", deep), "IW.LOG");
}

TEST(ResolveStoredPath, RelativeIsBelowStartup)
{
    EXPECT_EQ(ResolveStoredPath("QWK", kStartup), "/home/user/iw/QWK");
    // A slash at the end of the start-up directory is not doubled.
    EXPECT_EQ(ResolveStoredPath("mail/WORK", kStartup + "/"), "/home/user/iw/mail/WORK");
    EXPECT_EQ(ResolveStoredPath("/var/qwk", kStartup), "/var/qwk");
    // Empty stays empty and does not turn into the start-up directory, so an unset slot can still
    // be recognised.
    EXPECT_EQ(ResolveStoredPath("", kStartup), "");
}

TEST(StorePaths, AnUnstorableSlotGetsItsDefaultAndIsNamed)
{
    const std::string deep = "/srv/" + std::string(70, 'd');
    Paths p = DefaultPathsFor(deep);
    // 81 bytes and outside the start-up directory, so there is no short form to fall back on.
    p.WorkDir = "/elsewhere/" + std::string(70, 'w');
    p.EditorCommand = std::string(80, 'e');
    p.RepDir = "/var/rep";
    std::vector<int> replaced;
    StoredPathSlots s = StorePaths(p, deep, replaced);
    // The numbers count from 1, in slot order, while the elements of s below count from 0: slot 3
    // is s[2].
    EXPECT_EQ(replaced, (std::vector<int> { 3, 9 }));
    EXPECT_EQ(s[0], "QWK");
    EXPECT_EQ(s[1], "/var/rep");
    // The default goes through the same shortening: its full path has 80 bytes, so the slot holds
    // the relative form.
    EXPECT_EQ(s[2], "WORK");
    EXPECT_EQ(s[5], "PKZIP");
    EXPECT_EQ(s[8], "NOTEPAD useredit.txt");
    EXPECT_EQ(s[9], "IW.LOG");
}

} // namespace
} // namespace iw
