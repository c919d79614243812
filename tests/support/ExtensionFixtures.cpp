/*
 * Builds a QWK packet in memory whose messages use the known extensions: long names in a headers
 * file or in the body, UTF-8 text, polls and votes, and several ways to point at an earlier
 * message. The records are filled in first, then laid out one after another to learn their
 * offsets. The headers and voting texts come last, because their sections are named by those
 * offsets. WriteExtensionPacket puts the result on disk.
 */
#include "support/ExtensionFixtures.h"

#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

namespace iw::test {

namespace {

std::string Hex(int64_t offset)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    // Digits come out lowest first and are put in front: 384 gives 0, then 8, then 1, so "180".
    // The offset must not be 0, which would give an empty name; records start at 128.
    for (auto v = static_cast<uint64_t>(offset); v != 0; v >>= 4) {
        name.insert(name.begin(), kHex[v & 0xF]);
    }
    return name;
}

} // namespace

ExtensionPacket MakeExtensionPacket()
{
    // Sized once and then indexed by the enumerators, whose order is thus the order in the file;
    // the references taken below stay valid because the vector does not grow.
    std::vector<RecordParts> records(ext_record_count);
    RecordParts& root = records[ext_root];
    // Names and subjects such as this one are cut to the 25 bytes a header field holds; the whole
    // text is in the headers section or, for the QWKE record, in the first lines of its body.
    root.from = "Alexander Maximilian Long";
    root.to = "ALL";
    root.subject = "Threads of the long kind ";
    root.number = "1";
    root.lines = { "The root of the thread." };

    RecordParts& reply = records[ext_utf8_reply];
    reply.from = "Bob";
    reply.to = "Alexander Maximilian Long";
    reply.subject = "Re: Threads of the long k";
    reply.number = "2";
    reply.reference = "1";
    // Raw bytes, because this text ends its lines with a newline and not with the byte 0xE3. The
    // literal is split so that the e is not taken into the escape \x9F.
    reply.rawBody = "Gr\xC3\xBC\xC3\x9F"
                    "e aus K\xC3\xB6ln\nZweite Zeile\n";

    RecordParts& qwke = records[ext_qwke];
    qwke.from = "Carol";
    qwke.to = "Somebody With A Very Long";
    qwke.subject = "A QWKE subject that is lo";
    qwke.number = "3";
    qwke.lines = { "To: Somebody With A Very Long Name Indeed",
                   "Subject: A QWKE subject that is longer than 25", "", "Text of the QWKE message." };

    RecordParts& poll = records[ext_poll];
    poll.status = 'V';
    poll.from = "Sysop";
    poll.subject = "Best editor?";
    poll.number = "4";
    RecordParts& vote = records[ext_vote];
    vote.status = 'V';
    vote.from = "Dave";
    vote.subject = "Best editor?";
    vote.number = "5";
    RecordParts& orphan = records[ext_orphan_vote];
    orphan.status = 'V';
    orphan.from = "Eve";
    orphan.subject = "Gone";
    orphan.number = "6";

    RecordParts& damaged = records[ext_damaged];
    damaged.from = "Mallory";
    damaged.subject = "Damaged extras";
    damaged.number = "7";
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue it, although the record's
    // section says Utf8.
    damaged.rawBody = "Bad \xC3\x28 bytes\n";

    RecordParts& byReference = records[ext_by_reference];
    byReference.from = "Frank";
    byReference.subject = "Something else";
    byReference.number = "8";
    // The number of the QWKE record; the subjects differ, so this reference is the link between
    // the two.
    byReference.reference = "3";
    byReference.lines = { "Answers the QWKE message by its number." };

    RecordParts& bySubject = records[ext_by_subject];
    bySubject.from = "Grace";
    bySubject.subject = "RE: Threads of the long k";
    bySubject.number = "9";
    bySubject.lines = { "Answers the root by its subject." };

    ExtensionPacket packet;
    std::vector<std::string> bytes;
    int64_t offset = 128;
    for (const RecordParts& parts : records) {
        bytes.push_back(MakeRecord(parts));
        packet.offsets.push_back(offset);
        offset += static_cast<int64_t>(bytes.back().size());
    }
    packet.messages = MakeFile("Produced by Synchronet", bytes);

    // Reads the offsets when called, so it must not be used before the loop above has filled them.
    const auto at = [&](ExtensionRecord r) {
        return "[" + Hex(packet.offsets[static_cast<size_t>(r)]) + "]\n";
    };
    packet.headers = at(ext_root) +
                     "Sender: Alexander Maximilian Longname-Smithson\n"
                     "Subject: Threads of the long kind in QWK packets\n"
                     "Message-ID: <1@test>\n"
                     "WhenWritten: 20260102030405-0500 40ec\n"
                     "Organization: The Test Board\n"
                     "WhenExported: 20260102030500-0500 40ec\n"
                     "ExportedFrom: TEST dove-net 1\n" +
                     at(ext_utf8_reply) +
                     "To: Alexander Maximilian Longname-Smithson\n"
                     "Sender = Bob\n"
                     "Message-ID = <2@test>\n"
                     "In-Reply-To = <1@test>\n"
                     "Utf8 = true\n"
                     "Subject = Re: Threads of the long kind in QWK packets\n" +
                     at(ext_damaged) + "\x01\x02 garbage without a key\n=\n    \n" + at(ext_damaged) +
                     "Utf8: true\nSubject: Damaged extras \xC3\x28 with a bad sequence\n";
    packet.voting = at(ext_poll) +
                    "[poll:<poll1@test>]\nSubject: Best editor?\nPollAnswer0: vi\nPollAnswer1: emacs\n"
                    "Sender: Sysop\n" +
                    at(ext_vote) +
                    "[vote:<vote1@test>]\nIn-Reply-To: <poll1@test>\nVotes: 0x2\nSender: Dave\n" +
                    at(ext_orphan_vote) + "[vote:<vote2@test>]\nIn-Reply-To: <nowhere@test>\nUpVote: true\n";
    packet.toReader = "ALIAS Long Wanderer\r\nAREA 0 aPw\r\n";
    packet.control = "Test BBS\r\nTownsville\r\n555-0100\r\nSam Sysop\r\n00000,TESTBBS\r\n"
                     "01-02-2026,03:04:05\r\nJOHN SMITH\r\n\r\n0\r\n9\r\n0\r\n0\r\nMain\r\n";
    return packet;
}

void WriteExtensionPacket(const std::filesystem::path& dir, const ExtensionPacket& packet)
{
    WriteFile(dir / "MESSAGES.DAT", packet.messages);
    WriteFile(dir / "HEADERS.DAT", packet.headers);
    WriteFile(dir / "VOTING.DAT", packet.voting);
    WriteFile(dir / "TOREADER.EXT", packet.toReader);
    WriteFile(dir / "CONTROL.DAT", packet.control);
}

} // namespace iw::test
