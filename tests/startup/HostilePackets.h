#pragma once
// Hostile and damaged QWK packets, built byte by byte by test code: the catalogue that the
// start-up tests open through the program's own OpenPacket, and that tests/tool/hostile_test.sh
// feeds to inkwagon-tool (written out by tests/tool/MakeHostilePackets.cpp).
//
// Every packet is built for an "outside" folder: the place its hostile names and links aim at,
// which nothing may ever write to.

#include "platform/ArchiveImages.h"
#include "support/QwkFixtures.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace iw::test::hostile {

namespace fs = std::filesystem;
using images::FileMember;
using images::Member;

/// The file the links of the hostile packets point at; the tests make it in the outside folder.
inline constexpr std::string_view kOutsideTarget = "target.txt";

inline std::string Zip(const std::vector<Member>& members)
{
    return images::WriteImage(ARCHIVE_FORMAT_ZIP, members);
}

/// A control file of one conference ("Main Board", 0) whose packet id line is `packetId`.
inline std::string Control(std::string_view packetId = "0,HOSTILE")
{
    return "Hostile BBS\r\nNowhere\r\n555-0000\r\nSam Sysop\r\n" + std::string(packetId) +
           "\r\n05-07-1994,09:05:00\r\nJOHN DOE\r\n\r\n0\r\n0\r\n0\r\n0\r\nMain Board\r\n";
}

/// A plain record of two lines, to ALL from SYSOP, subject "Message <n>".
inline std::string GoodRecord(int n, int conference = 0)
{
    RecordParts parts;
    parts.subject = "Message " + std::to_string(n);
    parts.conference = conference;
    parts.lines = { "Line one of message " + std::to_string(n), "Line two" };
    return MakeRecord(parts);
}

/// A record whose body has `bodyBlocks` blocks of text lines.
inline std::string LongRecord(int n, int bodyBlocks)
{
    RecordParts parts;
    parts.subject = "Long " + std::to_string(n);
    for (int i = 0; i < bodyBlocks; ++i) {
        parts.lines.push_back(std::string(127, static_cast<char>('a' + i % 26)));
    }
    return MakeRecord(parts);
}

inline std::string Messages(const std::vector<std::string>& records)
{
    return MakeFile("Produced by HOSTILE", records);
}

/// A packet of a control file and a MESSAGES.DAT.
inline std::string Packet(const std::string& messages, const std::string& control = Control())
{
    return Zip({ FileMember("CONTROL.DAT", control), FileMember("MESSAGES.DAT", messages) });
}

/// A block that no reader can take for a header: text where the block count should be.
inline std::string GarbageBlock(char fill)
{
    return std::string(128, fill);
}

// --- The packets -----------------------------------------------------------------------------

/// The third record is cut in the middle of its body: its header and body blocks are damage,
/// and the file ends in a part of a block.
inline std::string TruncatedMessages(const fs::path&)
{
    const std::string third = LongRecord(3, 5);
    return Packet(Messages({ GoodRecord(1), GoodRecord(2), third.substr(0, 128 * 3 + 50) }));
}

/// MESSAGES.DAT ends inside its first block.
inline std::string MessagesShorterThanABlock(const fs::path&)
{
    return Packet(Messages({}).substr(0, 60));
}

inline std::string EmptyMessages(const fs::path&)
{
    return Packet("");
}

/// The second of three records claims 999999 blocks, far past the end of the file.
inline std::string BlockCountPastTheEnd(const fs::path&)
{
    RecordParts liar;
    liar.subject = "I am enormous";
    liar.lines = { "only one block of body" };
    liar.blockCountText = "999999";
    return Packet(Messages({ GoodRecord(1), MakeRecord(liar), GoodRecord(3) }));
}

/// The header block of a record whose block count field holds `count`.
inline std::string HeaderWithBlockCount(std::string count)
{
    RecordParts parts;
    parts.blockCountText.emplace(std::move(count));
    return MakeRecord(parts).substr(0, 128);
}

/// Two runs of damaged blocks between records: text, zeros, a block count of 0 and of -5.
inline std::string RunsOfDamagedBlocks(const fs::path&)
{
    const std::string zero = HeaderWithBlockCount("0");
    const std::string negative = HeaderWithBlockCount("-5");
    return Packet(Messages({ GoodRecord(1), GarbageBlock('x'), std::string(128, '\0'), GoodRecord(2), zero,
                             negative, GarbageBlock('\xE3'), GoodRecord(3) }));
}

/// Zero bytes in the to, from and subject fields, in the block count after its digit, and in
/// a body; the second record's body starts with a zero byte.
inline std::string ZeroBytes(const fs::path&)
{
    RecordParts first;
    first.to = std::string("JO\0HN", 5);
    first.from = std::string(25, '\0');
    first.subject = std::string("\0\0Hi", 4);
    first.blockCountText = std::string("2\0\0\0\0\0", 6);
    first.lines = { std::string("a\0b", 3), "after" };
    RecordParts second;
    second.lines = { std::string("\0starts with a zero", 19) };
    return Packet(Messages({ MakeRecord(first), MakeRecord(second) }));
}

/// A body of 200 blocks with no line end at all.
inline std::string BodyWithoutLineEnd(const fs::path&)
{
    std::string record = GoodRecord(1).substr(0, 128);
    record.replace(116, 6, "201   ");
    record += std::string(200 * 128, 'A');
    return Packet(Messages({ record }));
}

/// A control file of three lines.
inline std::string ControlEndsAfterLine3(const fs::path&)
{
    return Packet(Messages({ GoodRecord(1) }), "Short BBS\r\nTown\r\n555-0000\r\n");
}

/// Line 11 holds text where the number of conferences belongs.
inline std::string Line11OfText(const fs::path&)
{
    return Packet(Messages({ GoodRecord(1) }), "Text BBS\r\nTown\r\n555\r\nSysop\r\n0,TEXTBBS\r\n"
                                               "05-07-1994\r\nJOHN DOE\r\n\r\n\r\n1\r\nmany conferences\r\n"
                                               "0\r\nMain\r\n");
}

/// 10,000 conferences, numbered 0 to 9999, with records in three of them.
inline std::string TenThousandConferences(const fs::path&)
{
    std::string control = "Big BBS\r\nTown\r\n555\r\nSysop\r\n0,BIGBBS\r\n05-07-1994\r\nJOHN DOE\r\n\r\n\r\n3"
                          "\r\n9999\r\n";
    for (int i = 0; i < 10000; ++i) {
        control += std::to_string(i) + "\r\nConference " + std::to_string(i) + "\r\n";
    }
    return Packet(Messages({ GoodRecord(1, 0), GoodRecord(2, 5000), GoodRecord(3, 9999) }), control);
}

/// To, from and subject of 25 bytes each, without any blank.
inline std::string FullWidthNames(const fs::path&)
{
    RecordParts parts;
    parts.to = "TTTTTTTTTTTTTTTTTTTTTTTTT";
    parts.from = "FFFFFFFFFFFFFFFFFFFFFFFFF";
    parts.subject = "SSSSSSSSSSSSSSSSSSSSSSSSS";
    parts.lines = { "full" };
    return Packet(Messages({ MakeRecord(parts) }));
}

/// A ZIP whose extra entries aim outside: "../" names, absolute names, a backslash path, a
/// link to a file outside, a link to the outside folder with a file "through" it, and a
/// second CONTROL.DAT.
inline std::string HostileNamesZip(const fs::path& outside)
{
    const std::string target = (outside / kOutsideTarget).string();
    return Zip({
        FileMember("CONTROL.DAT", Control()),
        FileMember("MESSAGES.DAT", Messages({ GoodRecord(1) })),
        FileMember("../EVIL1.TXT", "escaped"),
        FileMember("../../outside/EVIL2.TXT", "escaped"),
        FileMember("a/../../EVIL3.TXT", "escaped"),
        FileMember((outside / "ABSOLUTE.TXT").string(), "escaped"),
        FileMember("..\\EVIL4.TXT", "escaped"),
        Member { Member::symlink, "WELCOME.TXT", {}, target },
        Member { Member::symlink, "LINKDIR", {}, outside.string() },
        FileMember("LINKDIR/THROUGH.TXT", "escaped"),
        FileMember("CONTROL.DAT", Control("0,SECOND")),
        FileMember("GOODBYE.TXT", "Bye for now"),
    });
}

/// A tar whose MESSAGES.DAT is a link to a file outside, with a hard link, a device, a fifo,
/// a "../" name and an absolute name.
inline std::string HostileLinksTar(const fs::path& outside)
{
    const std::string target = (outside / kOutsideTarget).string();
    return images::WriteImage(ARCHIVE_FORMAT_TAR_USTAR,
                              {
                                  FileMember("CONTROL.DAT", Control()),
                                  Member { Member::symlink, "MESSAGES.DAT", {}, target },
                                  Member { Member::hardlink, "NEWFILES.DAT", {}, target },
                                  Member { Member::char_device, "DOOR.ID", {}, {} },
                                  Member { Member::fifo, "BLT-0.1", {}, {} },
                                  FileMember("../TAR_EVIL.TXT", "escaped"),
                                  FileMember((outside / "TAR_ABSOLUTE.TXT").string(), "escaped"),
                              });
}

/// A ZIP of 2 MiB whose MESSAGES.DAT unpacks to 2 GiB, as its headers say.
inline std::string BombOfTwoGibibytes(const fs::path&)
{
    return images::ZipBomb(std::uint64_t { 2 } << 30);
}

/// A ZIP whose MESSAGES.DAT unpacks to 64 MiB while its headers claim 1000 bytes: more than
/// 1000 times the packet's size.
inline std::string BombWithALyingHeader(const fs::path&)
{
    return images::ZipBomb(std::uint64_t { 64 } << 20, 1000);
}

/// 5000 small files beside the packet's own two.
inline std::string TooManyFiles(const fs::path&)
{
    std::vector<Member> members { FileMember("CONTROL.DAT", Control()),
                                  FileMember("MESSAGES.DAT", Messages({ GoodRecord(1) })) };
    for (int i = 0; i < 5000; ++i) {
        members.push_back(FileMember("BLT-" + std::to_string(i) + ".TXT", "b"));
    }
    return Zip(members);
}

inline std::string NoMessagesFile(const fs::path&)
{
    return Zip({ FileMember("CONTROL.DAT", Control()), FileMember("WELCOME.TXT", "Welcome") });
}

/// A good packet cut in half.
inline std::string TruncatedArchive(const fs::path&)
{
    const std::string whole = Packet(Messages({ LongRecord(1, 40), LongRecord(2, 40) }));
    return whole.substr(0, whole.size() / 2);
}

inline std::string BbsIdDotDot(const fs::path&)
{
    return Packet(Messages({ GoodRecord(1) }), Control("0,.."));
}

inline std::string BbsIdParentPath(const fs::path&)
{
    return Packet(Messages({ GoodRecord(1) }), Control("0,../../outside/EVIL"));
}

inline std::string BbsIdWithSlash(const fs::path&)
{
    return Packet(Messages({ GoodRecord(1) }), Control("0,MY/BBS"));
}

inline std::string BbsIdWithZeroByte(const fs::path&)
{
    return Packet(Messages({ GoodRecord(1) }), Control(std::string_view("0,HOS\0TILE", 10)));
}

struct CatalogueEntry {
    const char* name; ///< the case, and the packet's file name without ".qwk"
    std::string (*build)(const fs::path& outside);
};

/// Every hostile packet, by name.
inline const std::vector<CatalogueEntry>& Catalogue()
{
    static const std::vector<CatalogueEntry> entries {
        { "truncated_messages", TruncatedMessages },
        { "messages_shorter_than_a_block", MessagesShorterThanABlock },
        { "empty_messages", EmptyMessages },
        { "block_count_past_the_end", BlockCountPastTheEnd },
        { "runs_of_damaged_blocks", RunsOfDamagedBlocks },
        { "zero_bytes", ZeroBytes },
        { "body_without_line_end", BodyWithoutLineEnd },
        { "control_ends_after_line_3", ControlEndsAfterLine3 },
        { "line_11_of_text", Line11OfText },
        { "ten_thousand_conferences", TenThousandConferences },
        { "full_width_names", FullWidthNames },
        { "hostile_names_zip", HostileNamesZip },
        { "hostile_links_tar", HostileLinksTar },
        { "bomb_of_two_gibibytes", BombOfTwoGibibytes },
        { "bomb_with_a_lying_header", BombWithALyingHeader },
        { "too_many_files", TooManyFiles },
        { "no_messages_file", NoMessagesFile },
        { "truncated_archive", TruncatedArchive },
        { "bbs_id_dot_dot", BbsIdDotDot },
        { "bbs_id_parent_path", BbsIdParentPath },
        { "bbs_id_with_slash", BbsIdWithSlash },
        { "bbs_id_with_zero_byte", BbsIdWithZeroByte },
    };
    return entries;
}

} // namespace iw::test::hostile
