// Writes the seed corpus of every fuzz target into <dir>/<target>/seed-<what>, from the same
// kinds of fixtures as the tests: small packets, records with odd block counts, control files
// of the edge cases, settings images of odd sizes, PCBoard and ANSI lines, small archives.
// The fuzzers' findings live beside the seeds as regress-<what> and are not touched here.
//
// Usage: iw_fuzz_seeds DIR

#include "platform/ArchiveImages.h"
#include "program/CurrentHeader.h"
#include "shell/SettingsFile.h"
#include "support/ExtensionFixtures.h"
#include "support/QwkFixtures.h"
#include "writer/Taglines.h"

#include <archive.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using iw::test::MakeFile;
using iw::test::MakeRecord;
using iw::test::RecordParts;

// The largest seed put accepts. A seed of exactly 65536 bytes is still written, and one byte more
// is refused.
constexpr size_t kMaxSeed = 64 * 1024;

// Keeps one failure flag for the whole run. A seed that fails does not stop the ones after it, and
// main turns the flag into the exit status at the end.
class SeedWriter {
public:
    explicit SeedWriter(fs::path root) : root_(std::move(root)) {}

    // The target becomes a folder below the root and the other name the end of a file name, so two
    // calls with the same pair leave only the later bytes. A seed over the limit is reported and
    // not written, and an older file of that name then stays as it was.
    void put(std::string_view target, std::string_view what, std::string_view bytes)
    {
        if (bytes.size() > kMaxSeed) {
            // The precision form prints the views by their lengths, since a string_view need not
            // end in a zero byte. The precision argument must be an int, hence the casts.
            std::fprintf(stderr, "seed %.*s/%.*s is over 64 KiB\n", static_cast<int>(target.size()),
                         target.data(), static_cast<int>(what.size()), what.data());
            failed_ = true;
            return;
        }
        const fs::path dir = root_ / std::string(target);
        fs::create_directories(dir);
        // Binary mode keeps CR, LF and 0x1A as given on platforms that translate text files.
        // Truncation makes a second run replace a seed instead of leaving the tail of a longer
        // one.
        std::ofstream out(dir / ("seed-" + std::string(what)), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A stream that did not open is also false here, so one test covers the open and the
        // write. The old flag comes first, so a later success never clears an earlier failure.
        failed_ = failed_ || !out;
    }

    bool failed() const { return failed_; }

private:
    fs::path root_;
    bool failed_ = false;
};

// Sets only the members the seeds vary most. The others, such as status and blockCountText, keep
// the defaults of RecordParts until a caller changes them.
RecordParts Parts(std::string to, std::string from, std::string subject, std::vector<std::string> lines = {},
                  int conference = 0)
{
    RecordParts parts;
    parts.to = std::move(to);
    parts.from = std::move(from);
    parts.subject = std::move(subject);
    parts.lines = std::move(lines);
    parts.conference = conference;
    return parts;
}

// A record whose block count is given as text, so it can hold values that are no number or that
// disagree with the record's real length.
RecordParts Counted(std::string count, std::vector<std::string> lines = { "Body line" })
{
    // The subject is built from count before the next statement moves the string away. With the
    // two statements swapped, the subject could lose the count it names.
    RecordParts parts = Parts("ALL", "SYSOP", "Count " + count, std::move(lines));
    parts.blockCountText = std::move(count);
    return parts;
}

/// The block counts that readers disagree on.
const std::vector<std::pair<std::string, std::string>> kOddCounts {
    { "plain", "2" },
    { "right-aligned", "     2" },
    { "zeros", "000002" },
    { "trailing-junk", "2AB   " },
    { "hex", "$2" },
    { "hex-long", "$FFFFF" },
    { "negative", "-3" },
    { "plus", "+2" },
    { "zero", "0" },
    { "letters", "ABC" },
    { "empty", "" },
    { "huge", "999999" },
    { "nul", std::string("2\0", 2) },
};

void QwkHeaderSeeds(SeedWriter& w)
{
    for (const auto& [what, count] : kOddCounts) {
        std::string record = MakeRecord(Counted(count));
        // The length 16 is needed because the literal starts with a zero byte, and without it the
        // string would be empty. Read as two little-endian 64-bit words, the bytes are 256 and
        // 65536.
        record += std::string("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00", 16);
        w.put("qwk_header", "count-" + what, record);
    }
    // The texts fill the 25 bytes that a QWK header gives each of these fields, leaving no blank
    // at the end. 65535 is the highest conference number the target accepts, as it checks for a
    // 16-bit word.
    RecordParts full =
        Parts(std::string(25, 'T'), std::string(25, 'F'), std::string(25, 'S'), { "x" }, 65535);
    full.status = '*';
    w.put("qwk_header", "full-fields", MakeRecord(full));
    w.put("qwk_header", "zeros", std::string(128, '\0'));
    // Six bytes, fewer than a header block. The target completes the block with blanks and is left
    // with an empty body.
    w.put("qwk_header", "short", "  1234");
    // The third line is itself the QWK line end byte 0xE3, so the body holds one more line end
    // than the list has entries. The first entry gives an empty line.
    w.put("qwk_header", "body-lines",
          MakeRecord(Parts("ALL", "ME", "Lines", { "", "one", "\xE3", "three" })));
}

void LoadDatabaseSeeds(SeedWriter& w)
{
    const std::string first = "Produced by Qmail...Copyright (c) 1987 by Sparkware.  All Rights Reserved";
    w.put("load_database", "empty", "");
    w.put("load_database", "first-block-only", MakeFile(first, {}));
    w.put("load_database", "three",
          MakeFile(first, { MakeRecord(Parts("SYSOP", "JOHN SMITH", "Hello", { "Hi there", "Bye" })),
                            MakeRecord(Parts("ALL", "JANE Q PUBLIC", "News", { "News line" }, 1)),
                            MakeRecord(Parts("JOHN SMITH", "SYSOP", "Re: Hello", {}, 2)) }));
    // All the odd counts in one file, so that what a reader makes of one count decides where it
    // looks for the next record.
    std::vector<std::string> odd;
    for (const auto& [what, count] : kOddCounts) {
        odd.push_back(MakeRecord(Counted(count)));
    }
    w.put("load_database", "odd-counts", MakeFile(first, odd));
    // The 50 bytes after the last record are less than a 128-byte block, so no whole header can be
    // read from them.
    w.put("load_database", "short-tail",
          MakeFile(first, { MakeRecord(Parts("ALL", "A", "B")) }) + std::string(50, 'x'));
    // A count of 40 blocks claims 40 * 128 = 5120 bytes, far more than the single short line in
    // the file.
    w.put("load_database", "count-past-end", MakeFile(first, { MakeRecord(Counted("40")) }));
    // The damage is 256 bytes, exactly two blocks, so the record after it still starts on a
    // multiple of 128 and can be found by stepping block by block.
    w.put("load_database", "damaged-between",
          MakeFile(first, { MakeRecord(Parts("ALL", "A", "One")), std::string(256, '\xFF'),
                            MakeRecord(Parts("ALL", "B", "Two")) }));
    // Conferences 0 and 1 come back after others, and 65535 stands in the middle, so the numbers
    // are neither sorted nor grouped.
    std::vector<std::string> conferences;
    for (int conference : { 0, 1, 0, 65535, 2, 1 }) {
        conferences.push_back(MakeRecord(Parts("ALL", "SYSOP", "Conf", { "x" }, conference)));
    }
    w.put("load_database", "conferences", MakeFile(first, conferences));
    w.put("load_database", "zero-bytes",
          MakeFile(first, { MakeRecord(Parts("SYSOP", "X", "Nul", { std::string("a\0b", 3) })) }));
    // 300 lines of 100 characters make 30000 bytes of text before line ends, a record of more than
    // 230 blocks that still fits below the seed limit.
    w.put("load_database", "long-record",
          MakeFile(first, { MakeRecord(Parts("ALL", "X", "Long",
                                             std::vector<std::string>(300, std::string(100, 'L')))) }));
    w.put("load_database", "colour-codes",
          MakeFile(first, { MakeRecord(Parts("ALL", "X", "PCB", { "@X1FBright@X07 normal" })),
                            MakeRecord(Parts("ALL", "X", "ANSI", { "\x1B[1;31mRed\x1B[0m" })) }));
    w.put("load_database", "subject-to-user",
          MakeFile(first, { MakeRecord(Parts("NOBODY", "X", "for sysop here")) }));
}

void RenderBodySeeds(SeedWriter& w)
{
    w.put("render_body", "empty", "");
    // The 100 blanks stand for the padding of a last block. The target's model stops at the last
    // line end, so they must not be shown.
    w.put("render_body", "lines", "First line\xE3Second line\xE3" + std::string(100, ' '));
    // Without a line end the model expects an empty message area, and without a zero byte it
    // expects no warning either.
    w.put("render_body", "no-line-end", std::string(128, 'x'));
    // The text before the first zero is empty, so the model expects one warning. It then reads the
    // zeros as blanks and the last one as a line end, which gives 127 blanks and CR LF.
    w.put("render_body", "only-zeros", std::string(128, '\0'));
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // the e and f would join \xE3. The text before the zero has no line end, so the model warns
    // and expects "ab cd" and "ef" as two lines.
    w.put("render_body", "zero-in-text",
          std::string("ab\0cd", 5) + "\xE3"
                                     "ef\xE3");
    // The length 12 keeps the zero after the 11 letters and blanks. As the last byte it is rebuilt
    // as the line end, so the text is shown as one line after a warning.
    w.put("render_body", "zero-at-end", std::string("no line end\0", 12));
    // The model copies the first byte as it is, even when it is a line end. The expected text is
    // therefore the byte 0xE3, then "Then" and CR LF.
    w.put("render_body", "line-end-first", "\xE3Then\xE3");
    w.put("render_body", "pcboard", "@X1FHello @X0Aworld\xE3@X\xE3@XZZ\xE3");
    w.put("render_body", "ansi", "\x1B[1;33mYellow\x1B[0m\xE3\x1B[5CRight\xE3\x1B[\xE3");
    w.put("render_body", "quotes-tagline", " > quoted\xE3JS> initials\xE3---\xE3 * Inkwagon tagline\xE3");
    // Lines of 80 bytes reach 20000 after 250 turns. With CR LF in place of each line end the text
    // grows to 250 * 81 = 20250 bytes, which the target cuts at the capacity of the message area.
    std::string big;
    while (big.size() < 20000) {
        big += std::string(79, 'w') + "\xE3";
    }
    w.put("render_body", "over-capacity", big);
    // Only 0xE3 is turned into CR LF. The CR and LF bytes already in the body pass unchanged, so
    // the model expects "a\r\nb\rc\nd\r\n".
    w.put("render_body", "cr-lf-inside", "a\r\nb\rc\nd\xE3");
}

// Six bytes in front of the lines: width, height and colours as little-endian 16-bit words. A
// width of 720 is 0x02D0 and is written as D0 02. Larger values lose their upper bits in the
// casts.
std::string PainterPrefix(int width, int height, int colors = 0x43F0)
{
    std::string p;
    p += static_cast<char>(width & 0xFF);
    p += static_cast<char>(width >> 8);
    p += static_cast<char>(height & 0xFF);
    p += static_cast<char>(height >> 8);
    p += static_cast<char>(colors & 0xFF);
    p += static_cast<char>(colors >> 8);
    return p;
}

void PainterSeeds(SeedWriter& w)
{
    // The loop below uses entries 0 and 2 by position, so a new text belongs at the end. The first
    // line also matters, as the plain painter's target passes it on as the addressee. Among the
    // ANSI codes are one with 22 parameters and one whose number does not fit in 32 bits.
    const std::vector<std::pair<std::string, std::string>> texts {
        { "plain", "JOHN SMITH\nHello John\n > quoted\nJS> said\n<not> quoted\n\n---\n * Inkwagon\n" },
        { "tagline-early", "ALL\n---\na\nb\nc\nd\ne\nf\n" },
        { "pcboard", "@X1FBright@X07normal\n@X\n@XZ\n@XZZtext\n@X0\n@X@X1F\n" },
        { "ansi", "\x1B[1;31mRed\x1B[0m plain\n\x1B[5CRight\n\x1B[C\x1B[0C\n\x1B[\n\x1B\n\x1B[39;49;22m\n" },
        { "ansi-params",
          "\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;31;41mx\x1B[99999999999C\n" },
        { "long-line", std::string(400, 'x') + "\n" + std::string(400, '@') + "\n" },
    };
    // The sizes run from an empty window to one of 2047 by 2047, so the painters meet views with
    // no room for text as well as very large ones.
    const std::vector<std::pair<std::string, std::pair<int, int>>> sizes {
        { "720x520", { 720, 520 } }, { "tiny", { 66, 93 } }, { "zero", { 0, 0 } }, { "huge", { 2047, 2047 } }
    };
    // Each painter gets every text, also those written for the others, because a painter must cope
    // with codes it does not interpret. That makes 6 texts and 4 sizes for each of the three
    // targets.
    for (const char* target : { "paint_plain", "paint_pcboard", "paint_ansi" }) {
        for (const auto& [what, text] : texts) {
            w.put(target, what, PainterPrefix(720, 520) + text);
        }
        for (const auto& [what, size] : sizes) {
            w.put(target, "size-" + what,
                  PainterPrefix(size.first, size.second) + texts[0].second + texts[2].second);
        }
    }
}

// Eleven fixed lines, then the conferences as pairs of number and name. In a CONTROL.DAT the
// eleventh line is the number of conferences less one, so three conferences go with "2" and none
// with "-1". The line end is a parameter, so one layout serves CR LF and LF files.
std::string ControlFile(const std::string& end, const std::string& count,
                        const std::vector<std::string>& conferences, const std::string& packetId = "0,MYBBS")
{
    std::string text;
    // Every element is spelled as a std::string because a braced list in a range-for must have a
    // single element type, and packetId and count already are strings.
    for (const std::string& line :
         { std::string("My BBS"), std::string("Anytown, USA"), std::string("555-1212"),
           std::string("Joe Sysop"), packetId, std::string("03-07-1994,09:05:00"), std::string("JOHN SMITH"),
           std::string(""), std::string("0"), std::string("42"), count }) {
        text += line + end;
    }
    for (const std::string& line : conferences) {
        text += line + end;
    }
    return text;
}

void ControlFileSeeds(SeedWriter& w)
{
    const std::vector<std::string> three { "0", "Main Board", "1", "Windows", "2", "Linux" };
    w.put("control_file", "crlf", ControlFile("\r\n", "2", three) + "WELCOME\r\nNEWS\r\nGOODBYE\r\n");
    w.put("control_file", "lf", ControlFile("\n", "2", three));
    // Cuts the two bytes of the last CR LF, so the file ends right after "Linux" and the last name
    // has no line end.
    w.put("control_file", "no-last-end",
          ControlFile("\r\n", "2", three).substr(0, ControlFile("\r\n", "2", three).size() - 2));
    // 0x1A is the DOS end-of-file mark. Text after it tells a reader that stops there from one
    // that reads on.
    w.put("control_file", "ctrl-z",
          ControlFile("\r\n", "2", three) + "\x1A"
                                            "garbage\r\n");
    w.put("control_file", "no-conferences", ControlFile("\r\n", "-1", {}));
    w.put("control_file", "not-a-number", ControlFile("\r\n", "two", three));
    // 32768 is one more than a signed 16-bit integer can hold.
    w.put("control_file", "out-of-range", ControlFile("\r\n", "32768", three));
    // "9" announces ten conferences, but the lines of only three follow.
    w.put("control_file", "missing-lines", ControlFile("\r\n", "9", three));
    w.put("control_file", "no-comma", ControlFile("\r\n", "0", { "0", "Main" }, "MYBBS"));
    w.put("control_file", "hostile-id", ControlFile("\r\n", "0", { "0", "Main" }, "0,../../etc/passwd"));
    w.put("control_file", "long-id",
          ControlFile("\r\n", "0", { "0", "Main" }, "0,ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    w.put("control_file", "long-lines",
          ControlFile("\r\n", "0", { std::string(300, '7'), std::string(300, 'N') }));
    w.put("control_file", "empty", "");
    w.put("control_file", "short", "My BBS\r\nTown\r\n");
}

void SettingsSeeds(SeedWriter& w)
{
    const std::string dir = "/home/user/inkwagon";
    std::vector<int> replaced;
    iw::Paths paths;
    paths.QwkDir = dir + "/QWK";
    paths.WorkDir = "WORK";
    // The path is 19 + 1 + 70 = 90 characters long. Together with one path below the start-up
    // directory and one relative path it gives StorePaths three different cases.
    paths.LogFile = dir + "/" + std::string(70, 'L');
    // Both files are encoded from this one set of slots, so the iw.cfg and iw.pth seeds describe
    // the same paths.
    const iw::StoredPathSlots stored = iw::StorePaths(paths, dir, replaced);
    iw::SettingsRecord s;
    s.StartupDir = dir;
    iw::CurrentHeader header;
    header.field(iw::HeaderField::to) = "JOHN SMITH";
    const std::string cfg = iw::EncodeSettingsFile(s, header, stored);
    const std::string pth = iw::EncodePathsFile(stored);

    // Starts from a valid image and changes single bytes at the offsets named in iw::cfg, so the
    // size stays right and only the values are unusual.
    std::string odd = cfg;
    odd[iw::cfg::kDatabaseKind] = 7;
    odd[iw::cfg::kBackgroundColor] = static_cast<char>(200);
    // Clears every byte from the first flag to the last, both included. It relies on the offsets
    // lying next to each other in rising order.
    for (size_t flag = iw::cfg::kTaglineKeep; flag <= iw::cfg::kTaglineBestMatch; ++flag) {
        odd[flag] = 0;
    }
    // No byte is zero, so a text field that is ended by a zero has no end inside its slot.
    std::string unterminated(iw::kSettingsFileSize, '\xFF');

    w.put("settings_file", "defaults", cfg);
    w.put("settings_file", "odd-values", odd);
    w.put("settings_file", "unterminated", unterminated);
    w.put("settings_file", "paths", pth);
    w.put("settings_file", "paths-short", pth.substr(0, 700));
    w.put("settings_file", "empty", "");
    // This seed and the next miss the exact file size by one byte on either side.
    w.put("settings_file", "one-short", cfg.substr(0, iw::kSettingsFileSize - 1));
    w.put("settings_file", "one-long", cfg + "x");
    w.put("settings_file", "27-records", cfg + std::string(128, '\0'));

    // load_settings: flags, the iw.cfg length (little-endian word), iw.cfg, iw.pth.
    const auto load = [](int flags, const std::string& c, const std::string& p) {
        std::string input;
        input += static_cast<char>(flags);
        // The low byte goes first, as the target joins the two bytes in that order. A word reaches
        // 65535, and a longer c would be cut at the wrong place, its rest being taken for iw.pth.
        input += static_cast<char>(c.size() & 0xFF);
        input += static_cast<char>((c.size() >> 8) & 0xFF);
        return input + c + p;
    };
    // Flags 3 set bits 0 and 1 and write both files. Flags 7 add bit 2, the upper-case names.
    w.put("load_settings", "both", load(3, cfg, pth));
    w.put("load_settings", "both-upper", load(7, cfg, pth));
    // Three bytes, the shortest input the target does not turn away. No file is written, so the
    // load starts in an empty directory.
    w.put("load_settings", "none", load(0, "", ""));
    // 3200 bytes are 25 whole records of 128, so the length looks regular but is not that of a
    // settings file.
    w.put("load_settings", "cfg-wrong-size", load(3, cfg.substr(0, 3200), pth));
    w.put("load_settings", "cfg-27-records", load(1, cfg + std::string(128, '\0'), ""));
    w.put("load_settings", "pth-short", load(3, cfg, pth.substr(0, 700)));
    // Bit 1 is set with no bytes left for the file, so an empty iw.pth exists, unlike in the seed
    // without files.
    w.put("load_settings", "pth-empty", load(2, "", ""));
    w.put("load_settings", "odd-values", load(3, odd, pth));
    w.put("load_settings", "unterminated", load(3, unterminated, std::string(iw::kPathsFileSize, '\xFF')));
    w.put("load_settings", "relative-paths", load(2, "", std::string(iw::kPathsFileSize, 'a')));
}

void TaglineSeeds(SeedWriter& w)
{
    std::string defaults;
    for (std::string_view line : iw::kDefaultTaglines) {
        defaults += std::string(line) + "\r\n";
    }
    w.put("dictionary", "words", "APPLE\r\nbanana\r\nCherry\r\n\r\ndon't\r\n'tis'\r\n");
    // The word lines end in CR, LF and CR LF within one file, and the last word, 300 letters long,
    // has no line end.
    w.put("dictionary", "mixed-breaks", "one\rtwo\nthree\r\n\xE3\x01\r\n" + std::string(300, 'w'));
    w.put("dictionary", "empty", "");
    w.put("taglines", "defaults", defaults);
    w.put("taglines", "mixed-breaks", "one\r\ntwo\nthree\rfour\r\n\r\nsix");
    w.put("taglines", "empty", "");
    w.put("taglines", "only-break", "\r\n");
    w.put("taglines", "long-line", std::string(300, 'T') + "\r\nshort\r\n");
    // 255 is the largest length one byte can hold, so the two lines lie on either side of that
    // border.
    w.put("taglines", "line-of-255", std::string(255, 'U') + "\r\n" + std::string(256, 'V') + "\r\n");
    w.put("taglines", "cp437", "\xB0\xB1\xB2 Inkwagon \x01\x02\r\n\xE3\x1B[0m\r\n");
    w.put("taglines", "case-duplicates", "Tagline\r\ntagline\r\nTAGLINE\r\nTag\r\n");
    w.put("taglines", "cr-lf-split", "a\r\r\nb\n\rc");
}

void ArchiveSeeds(SeedWriter& w)
{
    namespace img = iw::test::images;
    const std::string messages =
        MakeFile("Produced by Qmail", { MakeRecord(Parts("ALL", "SYSOP", "Hello", { "Hi" })) });
    const std::string control = ControlFile("\r\n", "0", { "0", "Main" });
    w.put("archive", "zip-packet",
          img::WriteImage(ARCHIVE_FORMAT_ZIP, { img::FileMember("MESSAGES.DAT", messages),
                                                img::FileMember("CONTROL.DAT", control) }));
    // Names that climb out of the folder or start at the root, a folder and a symbolic link stand
    // before one ordinary file, so a reader has something to extract after dealing with the rest.
    w.put("archive", "zip-hostile",
          img::WriteImage(ARCHIVE_FORMAT_ZIP,
                          { img::FileMember("../ESCAPE.TXT", "x"), img::FileMember("/ABS.TXT", "x"),
                            img::FileMember("SUB/IN.TXT", "x"),
                            img::Member { img::Member::folder, "SUB/", "", "" },
                            img::Member { img::Member::symlink, "LINK", "", "/etc/passwd" },
                            img::FileMember("PLAIN.TXT", "plain") }));
    // OLD.TXT occurs twice with different contents, so the second member meets the file made from
    // the first.
    w.put("archive", "zip-in-the-way",
          img::WriteImage(ARCHIVE_FORMAT_ZIP,
                          { img::FileMember("FOLDER", "x"), img::FileMember("OLD.TXT", "new"),
                            img::FileMember("OLD.TXT", "again") }));
    // Tar is used here because its headers have types for hard links and FIFOs.
    w.put("archive", "tar",
          img::WriteImage(ARCHIVE_FORMAT_TAR_USTAR,
                          { img::FileMember("MESSAGES.DAT", messages),
                            img::Member { img::Member::hardlink, "HARD", "", "MESSAGES.DAT" },
                            img::Member { img::Member::fifo, "FIFO", "", "" } }));
    w.put("archive", "7z",
          img::WriteImage(ARCHIVE_FORMAT_7ZIP, { img::FileMember("MESSAGES.DAT", messages) }));
    // libarchive has no writer for LHA, RAR or ARJ, so these images come from the helpers rather
    // than from WriteImage.
    w.put("archive", "lha", img::LhaImage({ { "MESSAGES.DAT", messages }, { "CONTROL.DAT", control } }));
    w.put("archive", "rar", img::RarImage({ { "MESSAGES.DAT", messages }, { "CONTROL.DAT", control } }));
    w.put("archive", "arj",
          img::ArjImage({ { "MESSAGES.DAT", messages, 0, 0 }, { "CONTROL.DAT", control, 0, 0 } }));
    w.put("archive", "arj-hostile", img::ArjImage({ { "../X", "x", 0, 0 }, { "LINK", "y", 6, 0 } }));
    // The braces make the operand 64 bits wide before the shift, and 32 << 20 is 33554432 bytes.
    // The archive itself still has to stay below the seed limit to be written.
    w.put("archive", "zip-bomb", img::ZipBomb(std::uint64_t { 32 } << 20));
    w.put("archive", "zip-lying-size", img::ZipBomb(std::uint64_t { 2 } << 20, 100));
    w.put("archive", "empty", "");
    w.put("archive", "text", control);
}

void Cp437Seeds(SeedWriter& w)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap to 0 after 255 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    w.put("cp437", "every-byte", all);
    w.put("cp437", "utf8-glyphs", "\xE2\x98\xBA \xE2\x95\x90\xE2\x95\x97 \xC3\xA9 \xCF\x80 ESC\x1B[0m");
    w.put("cp437", "not-in-cp437", "\xE2\x82\xAC euro");
    // In order: an overlong two-byte form, a surrogate (U+D800), a value above U+10FFFF, a byte
    // that never occurs in UTF-8, and a three-byte sequence cut after two bytes.
    w.put("cp437", "invalid-utf8", "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xFF \xE2\x98");
    w.put("cp437", "ascii", "Hello, World!\r\n");
    w.put("cp437", "empty", "");
}

void RecordDumpSeeds(SeedWriter& w)
{
    w.put("record_dump", "record", MakeRecord(Parts("ALL", "SYSOP", "Hello")));
    w.put("record_dump", "quotes", MakeRecord(Parts("\"quoted\"", "back\\slash", "tab\there")));
    std::string controls(128, ' ');
    // The 32 control bytes fill offsets 21 to 52. In a QWK header that is the whole addressee
    // field and the first seven bytes of the sender, so both fields hold characters that JSON must
    // escape.
    for (int b = 0; b < 32; ++b) {
        controls[static_cast<size_t>(21 + b)] = static_cast<char>(b);
    }
    controls[60] = '\x7F';
    w.put("record_dump", "controls", controls);
    std::string high(128, ' ');
    // Covers 0x80 to 0xE3, as 0x80 + 99 = 0xE3, the QWK line end. The other 28 bytes of the block
    // stay blank.
    for (int b = 0; b < 100; ++b) {
        high[static_cast<size_t>(b)] = static_cast<char>(0x80 + b);
    }
    w.put("record_dump", "high-bytes", high);
    w.put("record_dump", "zeros", std::string(128, '\0'));
    w.put("record_dump", "empty", "");
}

void ReplyExtrasSeeds(SeedWriter& w)
{
    // The section names read as hexadecimal are 128 and 256, two of the offsets the target asks
    // about, so the extra fields can reach its record lines. The text also mixes CR LF with LF and
    // folds one value onto a second line.
    w.put("reply_extras", "headers",
          "[80]\r\nTo: A Long Name\r\nSubject: A subject\r\n  folded on\r\nMessage-ID: <a.7@bbs>\r\n"
          "Utf8 = true\r\n\r\n[100]\nConference: 7\n");
    w.put("reply_extras", "voting",
          "[80]\n\n[vote:<v.7@bbs>]\nIn-Reply-To: <p.7@bbs>\nVotes: 0x5\nSender: FRED\n[180]\n");
    // The target passes the same bytes on as reply file and as extension file, so this seed holds
    // a packet's blocks with a section appended.
    std::string reply = iw::test::MakeFirstBlock("MYBBS") + MakeRecord(Parts("ALL", "SYSOP", "Hello"));
    reply += "[80]\nRecord: 0123456789abcdef\nTo: x\n";
    w.put("reply_extras", "reply-file", reply);
    // The length 13 is needed because the zero in the second place would end the string after the
    // first bracket.
    w.put("reply_extras", "junk", std::string("[\0]\n=:\n[\n]\n\x01\x02", 13));
}

void SideFileSeeds(SeedWriter& w)
{
    const iw::test::ExtensionPacket packet = iw::test::MakeExtensionPacket();
    // The zero byte parts the headers from the votes. It is built with a count because appending
    // the literal "\0" would add nothing.
    w.put("side_files", "packet", packet.headers + std::string(1, '\0') + packet.voting);
    w.put("side_files", "headers-only", packet.headers);
    // The continuation lines start once with blanks and once with a tab, and the fields use both a
    // colon and an equals sign.
    w.put(
        "side_files", "folded",
        "[80]\r\nSubject: one\r\n  two\r\n\tthree\r\nTo = x\r\n[100]\nWhenWritten: 20260102030405+0100 0\n");
    w.put("side_files", "qwke", "To: Somebody With A Very Long Name\xE3Subject: Long\xE3\xE3text\xE3");
    w.put("side_files", "toreader", "ALIAS Someone\r\nAREA 1 aP\r\nAREA x\r\n");
    w.put("side_files", "votes-only", std::string(1, '\0') + packet.voting);
    w.put("side_files", "empty", "");
}

} // namespace

// A zip_inflate recipe: the lies, the options, three bytes that tune them, the repeats of the
// messages, and the body (the control file's 16 bytes, then the messages).
std::string Recipe(unsigned lies, unsigned options, std::string_view body, unsigned repeats = 1,
                   unsigned tune = 0)
{
    // Six bytes come before the body. tune is spread over three of them, low byte first, so
    // 0x052100 becomes 00 21 05, and bits above the 24th are lost. repeats is one byte and reaches
    // 255 at most.
    std::string recipe;
    recipe += static_cast<char>(lies);
    recipe += static_cast<char>(options);
    recipe += static_cast<char>(tune);
    recipe += static_cast<char>(tune >> 8);
    recipe += static_cast<char>(tune >> 16);
    recipe += static_cast<char>(repeats);
    return recipe + std::string(body);
}

void ZipInflateSeeds(SeedWriter& w)
{
    namespace img = iw::test::images;
    const std::string messages = MakeFile(
        "Produced by Qmail", { MakeRecord(Parts("ALL", "SYSOP", "Hello", { "Hi", "there" })),
                               MakeRecord(Parts("JOHN", "MARY", "Re: Hello", { "> Hi", "Hello back" })) });
    // The control text must be exactly 16 bytes, because the recipe takes that many for the
    // control file and the rest as messages.
    const std::string body = "CONTROL.DAT 16 b" + messages;
    w.put("zip_inflate", "recipe-plain", Recipe(0, 0, body));
    w.put("zip_inflate", "recipe-descriptor", Recipe(0, 0x01, body));
    w.put("zip_inflate", "recipe-descriptor-without-signature", Recipe(0, 0x03, body));
    w.put("zip_inflate", "recipe-stored-control-messages-first", Recipe(0, 0x84, body));
    w.put("zip_inflate", "recipe-lying-crc", Recipe(0x01, 0, body));
    // tune 0xFF sets only the first tuning byte. Recipes with 0x0500 or 0x0A00 set only the
    // second, and 0x052100 sets the second and the third.
    w.put("zip_inflate", "recipe-lying-size", Recipe(0x02, 0, body, 1, 0xFF));
    w.put("zip_inflate", "recipe-lying-size-larger", Recipe(0x02, 0x01, body, 1, 0x03));
    w.put("zip_inflate", "recipe-lying-compressed-size", Recipe(0x04, 0, body, 1, 0x0500));
    w.put("zip_inflate", "recipe-cut-stream", Recipe(0x08, 0, body, 1, 0x0A00));
    w.put("zip_inflate", "recipe-changed-stream", Recipe(0x10, 0, body, 1, 0x052100));
    w.put("zip_inflate", "recipe-junk-after-the-stream", Recipe(0x20, 0, body));
    w.put("zip_inflate", "recipe-local-header-disagrees", Recipe(0x40, 0, body));
    w.put("zip_inflate", "recipe-descriptor-disagrees", Recipe(0x80, 0x01, body));
    w.put("zip_inflate", "recipe-no-compressed-bytes", Recipe(0x08, 0, body, 1, 0));
    // The 800 extra bytes belong to the messages, which are repeated 0x40 = 64 times. They alone
    // come to 51200 bytes, while the seed stays small.
    w.put("zip_inflate", "recipe-past-the-limits", Recipe(0, 0, body + std::string(800, 'x'), 0x40));
    w.put("zip_inflate", "recipe-lying-past-the-limits",
          Recipe(0x02, 0, body + std::string(800, 'x'), 0x40, 1));
    w.put("zip_inflate", "zip-libarchive",
          img::WriteImage(ARCHIVE_FORMAT_ZIP,
                          { img::FileMember("CONTROL.DAT", "control"),
                            img::FileMember("MESSAGES.DAT", messages), img::FileMember("EMPTY.TXT", "") }));
    w.put("zip_inflate", "zip-hand-made",
          img::ZipImage(
              { img::MakeZipPart("CONTROL.DAT", "control"), img::MakeZipPart("MESSAGES.DAT", messages) }));
    w.put("zip_inflate", "zip-bomb", img::ZipBomb(std::uint64_t { 8 } << 20));
}

// Exit status 2 means a wrong call, 1 that at least one seed was not written, and 0 that none
// failed.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    SeedWriter w { fs::path(argv[1]) };
    // The calls may stand in any order, since no two of these functions write to the same target
    // and they share nothing but the writer.
    QwkHeaderSeeds(w);
    LoadDatabaseSeeds(w);
    RenderBodySeeds(w);
    PainterSeeds(w);
    ControlFileSeeds(w);
    SettingsSeeds(w);
    TaglineSeeds(w);
    ArchiveSeeds(w);
    ZipInflateSeeds(w);
    Cp437Seeds(w);
    RecordDumpSeeds(w);
    ReplyExtrasSeeds(w);
    SideFileSeeds(w);
    return w.failed() ? 1 : 0;
}
