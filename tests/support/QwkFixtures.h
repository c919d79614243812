#pragma once
// Byte images of QWK message records and files of records, for tests. The fields are written at
// their fixed offsets here, independently of the program's own header builder, so a test of the
// program's readers does not lean on the program's writer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw::test {

/// What a fixture record holds. The body is the lines, each followed by 0xE3, then blanks to
/// the end of its last block; the block count text is the real count unless one is given.
struct RecordParts {
    std::string to = "ALL";
    std::string from = "SYSOP";
    std::string subject = "Hello";
    int conference = 0;
    std::vector<std::string> lines;
    /// The raw 6 bytes (or fewer, completed with blanks) of the block_count field.
    std::optional<std::string> blockCountText;
    char status = ' ';
    /// The number field (the conference number when not given) and the reference field.
    std::optional<std::string> number;
    std::string reference;
    /// The body's bytes as they stand, in place of the lines (completed with blanks to a block).
    std::optional<std::string> rawBody;
};

/// One record: its header block and its body blocks.
std::string MakeRecord(const RecordParts& parts);

/// The 128-byte first block of a file: `text` and blanks (a folder's name block, a BBS id).
std::string MakeFirstBlock(std::string_view text);

/// A body of `count` lines "Line 1", "Line 2", ... each ended by 0xE3.
std::string NumberedBody(int count);

/// A whole file: the first block, then the given records (or any blocks) in order.
std::string MakeFile(std::string_view firstBlockText, const std::vector<std::string>& records);

} // namespace iw::test
