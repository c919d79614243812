// The deflated members of ZIP packets inflated straight from the file (ZipDirectory, ZipInflate,
// and ExtractArchive with and without them): which members are taken, what a lying member
// gives, and that both ways write the same files.

#include "platform/archive/ZipInflate.h"
#include "platform/archive/ExtractArchive.h"
#include "platform/archive/ZipDirectory.h"

#include "platform/ArchiveImages.h"
#include "platform/ProcessRunner.h"
#include "startup/HostilePackets.h"
#include "support/FileSizeLimit.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace iw {
namespace {
namespace fs = std::filesystem;
using namespace test::images;
using unpacking::DeflatedMember;
using unpacking::FindDeflatedMembers;
using Names = std::vector<std::string>;

constexpr std::uint64_t kMiB = std::uint64_t { 1 } << 20;

// Reads in binary, so that no byte is translated. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Text that packs as messages do, `size` bytes of it.
std::string Text(std::size_t size, std::uint32_t seed = 7)
{
    // Each word has at least one byte, so the loop below ends for every size. One of them is a
    // single byte outside ASCII.
    static const char* const kWords[] = { "the ",  "board ",  "modem ", "reply ", "sysop ", "night ",
                                          "baud ", "thanks ", "\xe3",   "echo ",  "mail ",  "door " };
    std::string text;
    for (std::uint32_t x = seed; text.size() < size;) {
        // The sequence depends on the seed alone, so equal arguments give equal text and different
        // seeds tell large members apart. With seed 7 the first x is 3429651764; its upper half,
        // 52332, is 0 modulo 12, so the text starts with "the ".
        x = x * 1103515245u + 12345u;
        text += kWords[(x >> 16) % 12];
    }
    // The last word may run past the end; this cuts the text to exactly the size asked for, which
    // the tests of claimed sizes count on.
    text.resize(size);
    return text;
}

// Runs FindDeflatedMembers on an archive held in memory, with a callback in place of a file. The
// offsets it gives are therefore offsets into the image.
std::vector<DeflatedMember> Members(const std::string& image)
{
    const unpacking::ReadAt read = [&image](std::uint64_t offset, std::size_t length, std::string& into) {
        // The offset is checked first, so the subtraction cannot wrap, and offset + length is
        // never formed, which could overflow for a huge offset. With 100 bytes, offset 90 and
        // length 10 pass, while length 11 fails.
        if (offset > image.size() || image.size() - offset < length) {
            return false;
        }
        into.assign(image, static_cast<std::size_t>(offset), length);
        return true;
    };
    return FindDeflatedMembers(read, image.size());
}

// Keeps the order in which FindDeflatedMembers gives the members, so comparisons with a list of
// names check the order as well.
Names MemberNames(const std::string& image)
{
    Names names;
    for (const DeflatedMember& m : Members(image)) {
        names.push_back(m.name);
    }
    return names;
}

ZipPart Part(std::string name, std::string data)
{
    return MakeZipPart(std::move(name), std::move(data));
}

// At namespace scope, so that the lambdas of the case tables can use it without a capture; only a
// lambda without captures converts to the plain function pointers stored there.
const std::string kControl = "MYBBS\r\nSomewhere\r\n555-1212\r\nJohn Doe, Sysop\r\n00000,MYBBS\r\n";

// ---- which members are inflated straight from the file ---------------------------------------

TEST(ZipDirectory, GivesWhereEachPlainDeflatedMemberLies)
{
    const std::string messages = Text(50000);
    const std::string image = ZipImage({ Part("CONTROL.DAT", kControl), Part("MESSAGES.DAT", messages) });
    const std::vector<DeflatedMember> members = Members(image);
    ASSERT_EQ(members.size(), 2u);
    const DeflatedMember& m = members[1];
    EXPECT_EQ(m.name, "MESSAGES.DAT");
    EXPECT_EQ(m.size, messages.size());
    EXPECT_EQ(m.crc, Crc32(messages));
    // Packing the same text again gives the bytes expected in the image. Comparing them at
    // dataOffset shows that the offset points behind the member's local header, at the first
    // compressed byte.
    const std::string packed = Deflated(messages);
    EXPECT_EQ(m.compressedSize, packed.size());
    EXPECT_EQ(image.substr(m.dataOffset, m.compressedSize), packed);
    EXPECT_EQ(members[0].name, "CONTROL.DAT");
}

// One archive and the members expected from it. The image is built when its test runs, not when
// the table is set up.
struct DirectoryCase {
    const char* label;
    std::string (*image)();
    Names direct; ///< the members inflated straight from the file, by name
};

// Takes the part by value and returns the changed copy, so a changed part can be written inline in
// a list of parts.
ZipPart With(ZipPart part, void (*change)(ZipPart&))
{
    change(part);
    return part;
}

// An archive in which only MESSAGES.DAT is changed. CONTROL.DAT stays ordinary: where it alone is
// expected, one odd member is passed over without costing the others.
std::string Plain(void (*change)(ZipPart&))
{
    return ZipImage({ Part("CONTROL.DAT", kControl), With(Part("MESSAGES.DAT", Text(9000)), change) });
}

const DirectoryCase kDirectoryCases[] = {
    { "libarchives_writer",
      [] {
          return WriteImage(ARCHIVE_FORMAT_ZIP,
                            { FileMember("CONTROL.DAT", kControl), FileMember("MESSAGES.DAT", Text(9000)) });
      },
      { "CONTROL.DAT", "MESSAGES.DAT" } },
    { "descriptor_with_signature",
      [] { return Plain([](ZipPart& p) { p.flags = 8; }); },
      { "CONTROL.DAT", "MESSAGES.DAT" } },
    { "descriptor_without_signature",
      [] {
          return Plain([](ZipPart& p) {
              // Flag bit 3 says that the CRC and the sizes follow the data in a descriptor. The
              // signature in front of a descriptor is optional in the ZIP format, so both forms
              // must be recognised.
              p.flags = 8;
              p.descriptorSignature = false;
          });
      },
      { "CONTROL.DAT", "MESSAGES.DAT" } },
    { "descriptor_that_disagrees",
      [] {
          return Plain([](ZipPart& p) {
              p.flags = 8;
              // Only the CRC in the descriptor is changed, so the member's own records contradict
              // each other and it is not taken.
              p.descriptorCrc = 1234;
          });
      },
      { "CONTROL.DAT" } },
    { "utf8_names_and_deflate_options",
      [] { return Plain([](ZipPart& p) { p.flags = 0x0802 | 0x0004; }); },
      { "CONTROL.DAT", "MESSAGES.DAT" } },
    { "unix_regular_file",
      [] {
          return Plain([](ZipPart& p) {
              p.host = 3;
              // For host 3, Unix, the upper 16 bits of the attributes hold the file mode: 0100644
              // is a regular file. The unix_link case below sets the mode of a symbolic link in
              // the same place.
              p.attributes = (S_IFREG | 0644u) << 16;
          });
      },
      { "CONTROL.DAT", "MESSAGES.DAT" } },
    { "comment_after_the_end",
      [] { return ZipImage({ Part("MESSAGES.DAT", "m") }, "", "a comment"); },
      { "MESSAGES.DAT" } },
    { "no_compressed_bytes",
      [] { return Plain([](ZipPart& p) { p.compressed = ""; }); },
      { "CONTROL.DAT", "MESSAGES.DAT" } },
    // Left to libarchive:
    { "stored", [] { return Plain([](ZipPart& p) { p.method = 0; }); }, { "CONTROL.DAT" } },
    { "deflate64", [] { return Plain([](ZipPart& p) { p.method = 9; }); }, { "CONTROL.DAT" } },
    { "encrypted", [] { return Plain([](ZipPart& p) { p.flags = 1; }); }, { "CONTROL.DAT" } },
    { "unknown_flag", [] { return Plain([](ZipPart& p) { p.flags = 0x0010; }); }, { "CONTROL.DAT" } },
    { "zip64_size", [] { return Plain([](ZipPart& p) { p.size = 0xFFFFFFFF; }); }, { "CONTROL.DAT" } },
    { "zip64_extra",
      [] {
          // The length 4 is given because the literal contains zero bytes: without it the string
          // would end before the first of them.
          return Plain(
              [](ZipPart& p) { p.centralExtra = std::string("\x01\x00\x08\x00", 4) + std::string(8, '\0'); });
      },
      { "CONTROL.DAT" } },
    { "broken_extra",
      [] { return Plain([](ZipPart& p) { p.localExtra = std::string("\x55\x54\x09\x00\x01", 5); }); },
      { "CONTROL.DAT" } },
    { "in_a_folder",
      [] { return Plain([](ZipPart& p) { p.name = p.localName.emplace("SUB/MESSAGES.DAT"); }); },
      { "CONTROL.DAT" } },
    { "dos_path",
      [] { return Plain([](ZipPart& p) { p.name = p.localName.emplace("..\\MESSAGES.DAT"); }); },
      { "CONTROL.DAT" } },
    { "drive_letter",
      [] { return Plain([](ZipPart& p) { p.name = p.localName.emplace("C:MESSAGES.DAT"); }); },
      { "CONTROL.DAT" } },
    { "dot_dot",
      [] { return Plain([](ZipPart& p) { p.name = p.localName.emplace(".."); }); },
      { "CONTROL.DAT" } },
    { "not_ascii",
      [] { return Plain([](ZipPart& p) { p.name = p.localName.emplace("M\xc9SSAGES.DAT"); }); },
      { "CONTROL.DAT" } },
    { "unix_link",
      [] {
          return Plain([](ZipPart& p) {
              p.host = 3;
              // Mode 0120777, a symbolic link: unpacked directly, its target would end up as the
              // text of an ordinary file.
              p.attributes = (S_IFLNK | 0777u) << 16;
          });
      },
      { "CONTROL.DAT" } },
    { "dos_folder", [] { return Plain([](ZipPart& p) { p.attributes = 0x10; }); }, { "CONTROL.DAT" } },
    { "local_crc_disagrees", [] { return Plain([](ZipPart& p) { p.localCrc = 99; }); }, { "CONTROL.DAT" } },
    { "local_name_disagrees",
      [] { return Plain([](ZipPart& p) { p.localName = "MESSAGES.BAD"; }); },
      { "CONTROL.DAT" } },
    { "local_flags_disagree", [] { return Plain([](ZipPart& p) { p.localFlags = 2; }); }, { "CONTROL.DAT" } },
    { "compressed_size_past_the_next_member",
      [] {
          // MESSAGES.DAT comes first here, unlike in Plain, so that there is a member behind it
          // for its claimed 100000 compressed bytes to run into.
          return ZipImage(
              { With(Part("MESSAGES.DAT", Text(9000)), [](ZipPart& p) { p.compressedSize = 100000; }),
                Part("CONTROL.DAT", kControl) });
      },
      { "CONTROL.DAT" } },
    { "same_name_twice",
      [] {
          // Neither of the two is taken, not even the first: which one ends up on disk is left to
          // libarchive.
          return ZipImage(
              { Part("MESSAGES.DAT", "a"), Part("MESSAGES.DAT", "b"), Part("CONTROL.DAT", kControl) });
      },
      { "CONTROL.DAT" } },
    { "two_entries_of_one_local_header",
      [] {
          // Local offset 0 sends the entry for CONTROL.DAT to the header of MESSAGES.DAT. The data
          // of both is "a", so CRC and sizes agree and only the shared header and its name give it
          // away. Both entries are passed over.
          return ZipImage({ Part("MESSAGES.DAT", "a"),
                            With(Part("CONTROL.DAT", "a"), [](ZipPart& p) { p.localOffset = 0; }) });
      },
      {} },
    { "bytes_before_the_archive",
      [] { return ZipImage({ Part("MESSAGES.DAT", "m") }, "MZ self-extractor"); },
      {} },
    { "bytes_after_the_end", [] { return ZipImage({ Part("MESSAGES.DAT", "m") }, "", "", "trailing"); }, {} },
    { "not_a_zip", [] { return std::string(4096, 'x'); }, {} },
};

class ZipDirectoryCase : public testing::TestWithParam<DirectoryCase> {};

TEST_P(ZipDirectoryCase, TakesOnlyMembersItCanCheck)
{
    EXPECT_EQ(MemberNames(GetParam().image()), GetParam().direct);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipDirectoryCase, testing::ValuesIn(kDirectoryCases),
                         [](const testing::TestParamInfo<DirectoryCase>& info) {
                             // The label becomes part of the test's name, so it must be unique in
                             // its table and made of letters, digits and underscores only.
                             return std::string(info.param.label);
                         });

TEST(ZipDirectory, EveryCutOfAnArchiveIsReadSafely)
{
    // Cut anywhere, the end record is gone or points outside: nothing is taken, nothing read
    // out of bounds.
    const std::string image = ZipImage({ Part("CONTROL.DAT", kControl), Part("MESSAGES.DAT", Text(3000)) });
    // Runs from the empty string to one byte short of the whole; the whole image is left out
    // because its members are taken.
    for (std::size_t size = 0; size < image.size(); ++size) {
        EXPECT_TRUE(MemberNames(image.substr(0, size)).empty()) << size;
    }
}

// ---- inflating one member -------------------------------------------------------------------

struct Inflated {
    // What came out before the end or before the failure; a failed read does not clear it.
    std::string bytes;
    // Empty after a clean end, "not taken" when the directory does not offer the member, otherwise
    // the text set by the failing read.
    std::string error;
};

// Inflates one member in pieces of at most `room` bytes. The directory is read from the image in
// memory and the data through a descriptor on a file with the same bytes, so the offsets fit both.
Inflated InflateMember(const std::string& image, const std::string& name, std::size_t room = 1000)
{
    test::TempDir dir;
    const fs::path file = dir.path() / "A.ZIP";
    test::WriteFile(file, image);
    const std::vector<DeflatedMember> members = Members(image);
    const DeflatedMember* member = unpacking::FindMember(members, name);
    Inflated result;
    if (member == nullptr) {
        result.error = "not taken";
        return result;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    unpacking::ZipInflate inflate(fd, *member);
    std::string piece(room, '\0');
    for (;;) {
        // A negative result is a failure with its reason in result.error, 0 is the end of the
        // member, and anything else is the number of bytes put into the piece.
        const std::ptrdiff_t got = inflate.read(piece.data(), piece.size(), result.error);
        if (got < 0) {
            break;
        }
        if (got == 0) {
            result.error.clear();
            break;
        }
        // Only the first `got` bytes are new; the rest of the piece is left over from earlier
        // reads.
        result.bytes.append(piece, 0, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

TEST(ZipInflate, GivesTheMembersBytesInPiecesOfAnySize)
{
    const std::string messages = Text(300000);
    const std::string image = ZipImage({ Part("MESSAGES.DAT", messages), Part("EMPTY.TXT", "") });
    // One byte at a time, a usual buffer, and 1 MiB, which is more than the 300000 bytes of the
    // member: how the output is divided must not change it.
    for (const std::size_t room : { std::size_t { 1 }, std::size_t { 4096 }, std::size_t { 1 } << 20 }) {
        SCOPED_TRACE(room);
        const Inflated result = InflateMember(image, "MESSAGES.DAT", room);
        EXPECT_EQ(result.error, "");
        // Compared inside EXPECT_TRUE, so that a difference does not print 300000 bytes twice.
        EXPECT_TRUE(result.bytes == messages);
    }
    // A member without content has to give the end at the first read, with no bytes and no error.
    const Inflated empty = InflateMember(image, "EMPTY.TXT");
    EXPECT_EQ(empty.error, "");
    EXPECT_EQ(empty.bytes, "");
}

// A change that makes a member's headers or its data untrue, and how the resulting error begins.
// The same table serves for the inflate alone and for a whole unpack further down.
struct LieCase {
    const char* label;
    void (*lie)(ZipPart&);
    const char* error; ///< what the inflate of MESSAGES.DAT says
};

// The data is 20000 bytes of text; each lie is told the same by both headers, so that the
// member is taken and only its data shows the lie.
const LieCase kLies[] = {
    { "crc", [](ZipPart& p) { p.crc = Crc32(p.data) ^ 1; }, "ZIP bad CRC" },
    { "size_too_small", [](ZipPart& p) { p.size = 19999; },
      "ZIP uncompressed data is wrong size (read 20000, expected 19999)" },
    { "size_too_large", [](ZipPart& p) { p.size = 20001; },
      "ZIP uncompressed data is wrong size (read 20000, expected 20001)" },
    { "stream_cut_short",
      [](ZipPart& p) {
          // The sizes of the text stay as they were while half of its stream is gone, so the input
          // ends before the stream does.
          const std::string packed = Deflated(p.data);
          p.compressed = packed.substr(0, packed.size() / 2);
      },
      "Truncated ZIP file data" },
    { "stream_ends_before_its_bytes", [](ZipPart& p) { p.compressed = Deflated(p.data) + "garbage"; },
      "ZIP compressed data is wrong size" },
    { "stream_damaged",
      [](ZipPart& p) { p.compressed = std::string("\xff\xff\xff\xff", 4) + Deflated(p.data); },
      "ZIP decompression failed" },
};

class ZipInflateLie : public testing::TestWithParam<LieCase> {};

TEST_P(ZipInflateLie, IsFoundInTheData)
{
    // The length has to stay 20000: two of the lies claim 19999 and 20001, and their messages give
    // 20000 as the number of bytes read.
    ZipPart part = Part("MESSAGES.DAT", Text(20000));
    GetParam().lie(part);
    const std::string image = ZipImage({ Part("CONTROL.DAT", kControl), part });
    // Makes sure that the member is taken in spite of the lie; otherwise InflateMember would
    // answer "not taken" and the data would not be looked at.
    ASSERT_EQ(MemberNames(image), (Names { "CONTROL.DAT", "MESSAGES.DAT" }));
    const Inflated result = InflateMember(image, "MESSAGES.DAT");
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix,
    // and details after it are allowed.
    EXPECT_EQ(result.error.rfind(GetParam().error, 0), 0u) << result.error;
}

INSTANTIATE_TEST_SUITE_P(Lies, ZipInflateLie, testing::ValuesIn(kLies),
                         [](const testing::TestParamInfo<LieCase>& info) {
                             return std::string(info.param.label);
                         });

// ---- the whole unpack, both ways ----------------------------------------------------------------

/// What an extraction left: the result and every file of the folder with its bytes and time.
struct Outcome {
    bool ok = false;
    std::string reason;
    Names written;
    std::vector<std::pair<std::string, SkipReason>> skipped;
    // By file name: the bytes and the modification time in whole seconds. Two outcomes are equal
    // only if both agree for every file.
    std::map<std::string, std::pair<std::string, long long>> files;
};

// Unpacks the image as BOARD.QWK into a fresh folder and records everything found there
// afterwards. `direct` replaces whatever the given limits say about direct inflating; the other
// limits are used as they are.
Outcome Extract(const std::string& image, bool direct, ExtractLimits limits = {})
{
    test::TempDir dir;
    const fs::path packet = dir.path() / "BOARD.QWK";
    const fs::path work = dir.path() / "WORK";
    fs::create_directory(work);
    test::WriteFile(packet, image);
    // The folder already holds a CONTROL.DAT, so a failed unpack can be told from a successful
    // one: this text must survive the failure and be replaced by a packet that has its own
    // CONTROL.DAT.
    test::WriteFile(work / "CONTROL.DAT", "the earlier packet");
    // Set after the file is written, since writing changes the time. With the time of the clock,
    // two runs that leave this file alone could differ in their recorded times.
    const timespec times[2] = { { 768301500, 0 }, { 768301500, 0 } }; // the same in every run
    ::utimensat(AT_FDCWD, (work / "CONTROL.DAT").c_str(), times, 0);
    limits.directZipInflate = direct;
    ProcessRunner runner;
    const ExtractResult result = ExtractArchive(packet, work, runner, limits);
    // Everything is copied into the outcome here, because the temporary folder goes away when the
    // function returns.
    Outcome outcome;
    outcome.ok = result.ok;
    outcome.reason = result.reason;
    outcome.written = result.written;
    for (const SkippedEntry& s : result.skipped) {
        outcome.skipped.emplace_back(s.name, s.reason);
    }
    for (const fs::directory_entry& e : fs::directory_iterator(work)) {
        // lstat looks at the entry itself, so a symbolic link left in the folder would be recorded
        // with its own time and not that of its target.
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        outcome.files[e.path().filename().string()] = { Slurp(e.path()),
                                                        static_cast<long long>(st.st_mtime) };
    }
    return outcome;
}

struct PacketCase {
    const char* label;
    std::string (*image)();
};

// Builds the archive of that name from the catalogue of hostile packets. An unknown name gives an
// empty string, which the test using it rejects, so a renamed entry cannot pass unnoticed.
std::string Hostile(const char* name)
{
    for (const test::hostile::CatalogueEntry& entry : test::hostile::Catalogue()) {
        // As a string_view the name is compared by its characters; two char pointers would be
        // compared by address.
        if (std::string_view(entry.name) == name) {
            return entry.build("/nonexistent-outside");
        }
    }
    return {};
}

const PacketCase kPackets[] = {
    { "libarchive_zip_of_a_large_file",
      [] {
          return WriteImage(ARCHIVE_FORMAT_ZIP,
                            { FileMember("CONTROL.DAT", kControl), FileMember("MESSAGES.DAT", Text(6 * kMiB)),
                              FileMember("EMPTY.TXT", ""), FileMember("BLT-0.1", "b") });
      } },
    { "hand_made_with_descriptors",
      [] {
          // One unpack meets all three forms: a member without a descriptor, one with a signed
          // descriptor and one whose descriptor has no signature.
          return ZipImage({ Part("CONTROL.DAT", kControl),
                            With(Part("MESSAGES.DAT", Text(5 * kMiB, 3)), [](ZipPart& p) { p.flags = 8; }),
                            With(Part("NEWFILES.DAT", "new files"), [](ZipPart& p) {
                                p.flags = 8;
                                p.descriptorSignature = false;
                            }) });
      } },
    { "stored_and_deflated",
      [] {
          // Method 0 is stored data, which is left to libarchive, so the two ways take turns
          // within one packet and the order of the written files has to come out right all the
          // same.
          return ZipImage({ With(Part("CONTROL.DAT", kControl), [](ZipPart& p) { p.method = 0; }),
                            Part("MESSAGES.DAT", Text(100000)),
                            With(Part("EMPTY.TXT", ""), [](ZipPart& p) { p.method = 0; }) });
      } },
    { "members_left_to_libarchive_beside_direct_ones",
      [] {
          // Only CONTROL.DAT and MESSAGES.DAT are of the kind inflated directly. The folder, the
          // two paths, the link and the doubled A.TXT go through libarchive, and the lists of
          // written and skipped names must still be the same.
          return WriteImage(ARCHIVE_FORMAT_ZIP, { FileMember("CONTROL.DAT", kControl),
                                                  FileMember("MESSAGES.DAT", Text(70000)),
                                                  { Member::folder, "SUB/", {}, {} },
                                                  FileMember("SUB/INNER.TXT", "x"),
                                                  FileMember("..\\EVIL", "x"),
                                                  { Member::symlink, "LINK", {}, "/etc/passwd" },
                                                  FileMember("A.TXT", "first"),
                                                  FileMember("A.TXT", "second") });
      } },
    { "encrypted_member",
      [] {
          std::string zip =
              WriteImage(ARCHIVE_FORMAT_ZIP, { FileMember("MESSAGES.DAT", Text(1000)) }, "secret");
          return zip;
      } },
    { "lying_crc",
      [] { return ZipImage({ With(Part("MESSAGES.DAT", Text(30000)), [](ZipPart& p) { p.crc = 5; }) }); } },
    { "lying_size",
      [] {
          // The header claims 6291455 bytes for data of 6291456, so the lie shows only at the very
          // last byte of a large member.
          return ZipImage(
              { With(Part("MESSAGES.DAT", Text(6 * kMiB)), [](ZipPart& p) { p.size = 6 * kMiB - 1; }) });
      } },
    { "truncated_stream",
      [] {
          return ZipImage({ With(Part("MESSAGES.DAT", Text(30000)),
                                 [](ZipPart& p) { p.compressed = Deflated(p.data).substr(0, 100); }) });
      } },
    { "bomb", [] { return ZipBomb(4 * kMiB); } },
    { "hostile_names_zip", [] { return Hostile("hostile_names_zip"); } },
    { "truncated_archive", [] { return Hostile("truncated_archive"); } },
    { "too_many_files", [] { return Hostile("too_many_files"); } },
    { "bbs_id_with_zero_byte", [] { return Hostile("bbs_id_with_zero_byte"); } },
};

class BothWays : public testing::TestWithParam<PacketCase> {};

// Unpacks one image twice, with and without direct inflating, and compares the two outcomes:
// libarchive alone is the measure for the direct way.
TEST_P(BothWays, WriteTheSameFiles)
{
    const std::string image = GetParam().image();
    // Catches a name that Hostile does not know; two empty images would otherwise be compared with
    // each other.
    ASSERT_FALSE(image.empty());
    const Outcome direct = Extract(image, true);
    const Outcome libarchive = Extract(image, false);
    EXPECT_EQ(direct.ok, libarchive.ok) << direct.reason << " / " << libarchive.reason;
    EXPECT_EQ(direct.written, libarchive.written);
    EXPECT_EQ(direct.skipped, libarchive.skipped);
    EXPECT_TRUE(direct.files == libarchive.files);
    if (!direct.ok) {
        // After a failure only the earlier CONTROL.DAT may be in the folder, so files that were
        // finished before the failure must be gone too.
        EXPECT_EQ(direct.files.size(), 1u);
        EXPECT_EQ(direct.files.at("CONTROL.DAT").first, "the earlier packet");
        // Libarchive's words and these may differ in the details of a damaged member.
        EXPECT_EQ(direct.reason.substr(0, 20), libarchive.reason.substr(0, 20));
    }
}

INSTANTIATE_TEST_SUITE_P(Packets, BothWays, testing::ValuesIn(kPackets),
                         [](const testing::TestParamInfo<PacketCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(DirectZipInflate, ALyingMemberIsReportedAndNothingOfThePacketIsUsed)
{
    for (const LieCase& lie : kLies) {
        SCOPED_TRACE(lie.label);
        ZipPart part = Part("MESSAGES.DAT", Text(20000));
        lie.lie(part);
        // The lying member stands between two honest ones, so a file written before the failure
        // has to disappear and the one after it must not be used.
        const std::string image =
            ZipImage({ Part("NEWFILES.DAT", "n"), part, Part("CONTROL.DAT", kControl) });
        const Outcome outcome = Extract(image, true);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.files == Extract(image, false).files); // libarchive refuses it too
        // The reason must carry the inflate's own message unchanged. It is fetched by inflating
        // the same part from an archive of its own, so the whole text is compared and not only its
        // beginning.
        EXPECT_EQ(outcome.reason, std::string("BOARD.QWK is damaged and could not be unpacked (") +
                                      InflateMember(ZipImage({ part }), "MESSAGES.DAT").error + ").");
        EXPECT_TRUE(outcome.written.empty());
        ASSERT_EQ(outcome.files.size(), 1u);
        EXPECT_EQ(outcome.files.at("CONTROL.DAT").first, "the earlier packet");
    }
}

TEST(DirectZipInflate, AMemberOfNoCompressedBytesIsAnEmptyFileOrDamaged)
{
    // Deflated data is at least one block: a member of no compressed bytes at all may only be an
    // empty file. One that claims more is damaged (libarchive writes it as an empty file).
    const Outcome empty =
        Extract(ZipImage({ Part("CONTROL.DAT", kControl),
                           With(Part("EMPTY.TXT", ""), [](ZipPart& p) { p.compressed = ""; }) }),
                true);
    EXPECT_TRUE(empty.ok) << empty.reason;
    EXPECT_EQ(empty.files.at("EMPTY.TXT").first, "");
    // The header still claims the 9000 bytes of the text while there is nothing to inflate. The
    // directory accepts such a member, so it is the inflate that has to find the damage.
    const Outcome lying = Extract(Plain([](ZipPart& p) { p.compressed = ""; }), true);
    EXPECT_FALSE(lying.ok);
    EXPECT_EQ(lying.reason, "BOARD.QWK is damaged and could not be unpacked (Truncated ZIP file data).");
    ASSERT_EQ(lying.files.size(), 1u);
    EXPECT_EQ(lying.files.at("CONTROL.DAT").first, "the earlier packet");
}

TEST(DirectZipInflate, AMemberPastTheLimitsIsStoppedWhileInflating)
{
    // The headers tell the truth (refused before anything is inflated), or claim less (found
    // while inflating): for the size, and for the ratio.
    const std::string text = Text(12 * kMiB);
    // The text is 12582912 bytes long; the first round claims exactly that, the second only 1000.
    for (const std::uint32_t claimed : { static_cast<std::uint32_t>(text.size()), std::uint32_t { 1000 } }) {
        SCOPED_TRACE(claimed);
        ZipPart part = Part("MESSAGES.DAT", text);
        part.size = claimed;
        const std::string image = ZipImage({ Part("CONTROL.DAT", kControl), part });
        // The false size does not keep the member from being taken, so in the second round the
        // limit has to be noticed from the bytes that come out.
        ASSERT_EQ(MemberNames(image), (Names { "CONTROL.DAT", "MESSAGES.DAT" }));
        ExtractLimits size;
        // 8 MiB lies below the 12 MiB of the data and far above the claimed 1000 bytes.
        size.maxTotalBytes = 8 * kMiB;
        Outcome outcome = Extract(image, true, size);
        EXPECT_EQ(outcome.reason, "BOARD.QWK would unpack to more than 8 MiB; it was not unpacked.");
        EXPECT_EQ(outcome.files.size(), 1u);
        ExtractLimits ratio;
        ratio.maxRatio = 2;
        // The packet is smaller than 4 MiB, so twice its size and the allowance of 1 MiB together
        // stay below 9 MiB, and the 12 MiB of text pass them.
        ratio.ratioAllowanceBytes = kMiB;
        outcome = Extract(image, true, ratio);
        EXPECT_EQ(outcome.reason,
                  "BOARD.QWK would unpack to more than 2 times its own size; it was not unpacked.");
        EXPECT_EQ(outcome.files.size(), 1u);
    }
}

TEST(DirectZipInflate, AFailedWriteIsReportedAndLeavesNothing)
{
    // A large file is written on a thread of its own: its failure still stops the unpack.
    const std::string image =
        ZipImage({ Part("CONTROL.DAT", kControl), Part("MESSAGES.DAT", Text(12 * kMiB)) });
    ASSERT_LT(image.size(), 4 * kMiB); // the packet itself can still be written
    Outcome outcome;
    {
        // The block ends the limit before the outcome is examined. Extract writes the packet
        // itself while the limit holds, which is why the packet must be smaller than 4 MiB.
        const test::FileSizeLimit limit(4 * kMiB);
        ASSERT_TRUE(limit.ok());
        outcome = Extract(image, true);
    }
    EXPECT_FALSE(outcome.ok);
    // "File too large" is the system's text for EFBIG, the error of a write past the size limit;
    // it has to come back from the writing thread to the result.
    EXPECT_EQ(outcome.reason, "BOARD.QWK could not be unpacked: File too large.");
    ASSERT_EQ(outcome.files.size(), 1u);
    EXPECT_EQ(outcome.files.at("CONTROL.DAT").first, "the earlier packet");
}

// ---- large members beside each other ------------------------------------------------------------

/// The outcome of unpacking `image` with the large members beside each other, which must be the
/// outcome of unpacking them in turn.
Outcome BesideAsInTurn(const std::string& image, ExtractLimits limits = {})
{
    // Both runs inflate directly and differ in this one setting, so any difference between them
    // comes from unpacking members beside each other.
    limits.unpackBeside = false;
    const Outcome inTurn = Extract(image, true, limits);
    limits.unpackBeside = true;
    const Outcome beside = Extract(image, true, limits);
    EXPECT_EQ(beside.ok, inTurn.ok);
    EXPECT_EQ(beside.reason, inTurn.reason);
    EXPECT_EQ(beside.written, inTurn.written);
    EXPECT_EQ(beside.skipped, inTurn.skipped);
    EXPECT_TRUE(beside.files == inTurn.files);
    if (!beside.ok) {
        EXPECT_EQ(beside.files.size(), 1u); // nothing of the packet, nothing left half-written
        EXPECT_EQ(beside.files.at("CONTROL.DAT").first, "the earlier packet");
    }
    // Callers need to check only this outcome against what they expect, since it has just been
    // compared with the other.
    return beside;
}

// Gives the part a CRC with one bit flipped, which can never be the right one. It is worked out
// from the data, so it is also wrong for a stored member.
ZipPart Lying(ZipPart part)
{
    part.crc = Crc32(part.data) ^ 1;
    return part;
}

struct BesideCase {
    const char* label;
    std::vector<ZipPart> (*parts)();
    const char* reason; ///< how the reason begins; empty: the packet is unpacked; null: any reason
};

// Members of 5 MiB and more are unpacked beside the ones after them (two at once): a packet
// unpacks to the same files, and fails for the same first reason in archive order, as when its
// members are unpacked in turn.
const BesideCase kBesideCases[] = {
    { "two_large_members_with_small_ones_between",
      [] {
          // The small members lie between and behind the large ones, so they can be finished while
          // a large one is still being written; the list of written files must keep archive order.
          return std::vector<ZipPart> { Part("CONTROL.DAT", kControl), Part("MESSAGES.DAT", Text(6 * kMiB)),
                                        Part("WELCOME.TXT", "hello"), Part("HEADERS.DAT", Text(5 * kMiB, 3)),
                                        Part("GOODBYE.TXT", "bye") };
      },
      "" },
    { "more_large_members_than_are_unpacked_at_once",
      [] {
          // Four large members with two at once: the later ones have to wait for room. Each has
          // its own seed, so contents that ended up under the wrong name would be noticed.
          return std::vector<ZipPart> { Part("A.DAT", Text(5 * kMiB, 1)), Part("B.DAT", Text(5 * kMiB, 2)),
                                        Part("C.DAT", Text(5 * kMiB, 3)), Part("D.DAT", Text(5 * kMiB, 4)) };
      },
      "" },
    { "the_first_large_member_lies",
      [] {
          return std::vector<ZipPart> { Lying(Part("MESSAGES.DAT", Text(6 * kMiB))),
                                        Part("HEADERS.DAT", Text(5 * kMiB, 3)),
                                        Part("CONTROL.DAT", kControl) };
      },
      "BOARD.QWK is damaged and could not be unpacked (ZIP bad CRC" },
    { "the_second_large_member_lies",
      [] {
          return std::vector<ZipPart> { Part("MESSAGES.DAT", Text(6 * kMiB)),
                                        Lying(Part("HEADERS.DAT", Text(5 * kMiB, 3))),
                                        Part("CONTROL.DAT", kControl) };
      },
      "BOARD.QWK is damaged and could not be unpacked (ZIP bad CRC" },
    { "both_lie_and_the_first_is_told",
      [] {
          ZipPart second = Part("HEADERS.DAT", Text(5 * kMiB, 3));
          // The second member lies about its size and the first about its CRC, so the message
          // tells which failure was reported. The second is smaller and may fail earlier, but the
          // first in archive order has to be named.
          second.size = 5 * kMiB + 1;
          return std::vector<ZipPart> { Lying(Part("MESSAGES.DAT", Text(6 * kMiB))), second };
      },
      "BOARD.QWK is damaged and could not be unpacked (ZIP bad CRC" },
    { "a_small_member_after_them_lies",
      [] {
          return std::vector<ZipPart> { Part("MESSAGES.DAT", Text(6 * kMiB)),
                                        Part("HEADERS.DAT", Text(5 * kMiB, 3)),
                                        Lying(Part("NEWFILES.DAT", Text(3000))) };
      },
      "BOARD.QWK is damaged and could not be unpacked (ZIP bad CRC" },
    { "a_member_libarchive_reads_after_them_lies",
      [] {
          return std::vector<ZipPart> {
              Part("MESSAGES.DAT", Text(6 * kMiB)), Part("HEADERS.DAT", Text(5 * kMiB, 3)),
              With(Lying(Part("NEWFILES.DAT", Text(3000))), [](ZipPart& p) { p.method = 0; })
          };
      },
      nullptr },
};

class BesideEachOther : public testing::TestWithParam<BesideCase> {};

TEST_P(BesideEachOther, UnpackAsInTurn)
{
    const std::vector<ZipPart> parts = GetParam().parts();
    const Outcome outcome = BesideAsInTurn(ZipImage(parts));
    // The null case comes first because a string_view must not be made from a null pointer.
    if (GetParam().reason == nullptr) {
        EXPECT_FALSE(outcome.ok);
    } else if (std::string_view(GetParam().reason).empty()) {
        ASSERT_TRUE(outcome.ok) << outcome.reason;
        // Equality with the other run is not enough, as both could be wrong in the same way; here
        // every file is compared with the data that went into the archive.
        for (const ZipPart& part : parts) {
            EXPECT_TRUE(outcome.files.at(part.name).first == part.data) << part.name;
        }
    } else {
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.reason.rfind(GetParam().reason, 0), 0u) << outcome.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Packets, BesideEachOther, testing::ValuesIn(kBesideCases),
                         [](const testing::TestParamInfo<BesideCase>& info) {
                             return std::string(info.param.label);
                         });

// The limits count the members as if they came in turn: each large member from the bytes of
// the members before it, the members after it counting it whole. A packet each of whose
// members is within the limit but not all together is refused, whether its headers tell the
// truth or claim less than the data gives; so is one whose member unpacked beside the next
// claims less and passes the limit with the bytes before it.
TEST(BesideEachOther, TheLimitsCountTheMembersAsInTurn)
{
    const std::string first = Text(6 * kMiB);
    const std::string second = Text(5 * kMiB, 3);
    constexpr auto kWhole = static_cast<std::uint32_t>(6 * kMiB);
    struct Case {
        std::uint32_t first, second; ///< the sizes the headers give
        std::uint64_t limit;         ///< bytes
        bool third = false;          ///< a third large member after them, so that the second is beside it
    };
    // In MiB, the data of the two is 6 + 5 = 11. The first packet claims that openly and the
    // second claims one byte over 10, both against a limit of 10. In the third the first member
    // claims little over 4 but gives 6, against 5. In the fourth the two claim 10, under the limit
    // of 10.5, and the second passes it only by giving 5.
    for (const Case c : { Case { kWhole, 5 * kMiB, 10 * kMiB }, Case { kWhole, 4 * kMiB + 1, 10 * kMiB },
                          Case { 4 * kMiB + 1, 5 * kMiB, 5 * kMiB },
                          Case { kWhole, 4 * kMiB, 10 * kMiB + kMiB / 2, true } }) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        ZipPart a = Part("MESSAGES.DAT", first);
        a.size = c.first;
        ZipPart b = Part("HEADERS.DAT", second);
        b.size = c.second;
        std::vector<ZipPart> parts { Part("CONTROL.DAT", kControl), a, b, Part("WELCOME.TXT", "hi") };
        if (c.third) {
            parts.push_back(Part("VOTING.DAT", Text(5 * kMiB, 5)));
        }
        const std::string image = ZipImage(parts);
        // Every member has to be taken directly, or the case would test libarchive's counting
        // instead.
        ASSERT_EQ(MemberNames(image).size(), parts.size());
        ExtractLimits size;
        size.maxTotalBytes = c.limit;
        Outcome outcome = BesideAsInTurn(image, size);
        // A limit of whole MiB is told as such, like "10 MiB"; the one of 10.5 MiB is told as
        // "11010048 bytes".
        const std::string limitText = c.limit % kMiB == 0 ? std::to_string(c.limit / kMiB) + " MiB"
                                                          : std::to_string(c.limit) + " bytes";
        EXPECT_EQ(outcome.reason,
                  "BOARD.QWK would unpack to more than " + limitText + "; it was not unpacked.");
        ExtractLimits ratio;
        // The division rounds down, so the ratio times the packet's size is at most c.limit. The
        // ratio depends on how well the text packs, so the expected message is put together from
        // it.
        ratio.maxRatio = c.limit / image.size();
        ratio.ratioAllowanceBytes = kMiB;
        outcome = BesideAsInTurn(image, ratio);
        EXPECT_EQ(outcome.reason, "BOARD.QWK would unpack to more than " + std::to_string(ratio.maxRatio) +
                                      " times its own size; it was not unpacked.");
    }
}

} // namespace
} // namespace iw
