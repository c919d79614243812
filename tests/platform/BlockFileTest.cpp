/*
 * Checks BlockFile against a ten-byte file in a temporary folder: readAt returns a count that may
 * fall short where the file ends, while readExactly turns a short read into a FatalFileError.
 */
#include "platform/BlockFile.h"

#include "platform/FatalFileError.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace iw {
namespace {
using test::TempDir;
using test::WriteFile;

TEST(BlockFile, ReadsAtOffsetsAndGivesFewerBytesOnlyWhereTheFileEnds)
{
    TempDir dir;
    WriteFile(dir.path() / "F.DB", "0123456789");
    const BlockFile file(dir.path() / "F.DB");
    EXPECT_EQ(file.size(), 10);
    char out[8] = {};
    EXPECT_EQ(file.readAt(2, out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "2345");
    // Eight bytes are asked for, but 10 - 7 = 3 remain.
    EXPECT_EQ(file.readAt(7, out, 8), 3u);
    EXPECT_EQ(std::string(out, 3), "789");
    EXPECT_EQ(file.readAt(10, out, 8), 0u);
    EXPECT_EQ(file.readExactly(6, 4), "6789");
}

TEST(BlockFile, FailuresCarryTheirErrorNumbers)
{
    TempDir dir;
    WriteFile(dir.path() / "F.DB", "0123456789");
    const BlockFile file(dir.path() / "F.DB");
    try {
        file.readExactly(8, 4); // a record running past the end
        ADD_FAILURE() << "no error";
    } catch (const FatalFileError& e) {
        // Bytes 8 and 9 exist, 10 and 11 do not. Running out of bytes is no system error, so the
        // number is 0.
        EXPECT_EQ(e.errorNumber(), 0);
        EXPECT_EQ(e.whatFailed(), "read");
    }
    try {
        const BlockFile missing(dir.path() / "MISSING.DB");
        ADD_FAILURE() << "no error";
    } catch (const FatalFileError& e) {
        EXPECT_EQ(e.errorNumber(), ENOENT);
        EXPECT_EQ(e.whatFailed(), "open");
    }
    // This stands outside the try block because opening a folder has to succeed; the error comes
    // with the first read.
    const BlockFile folder(dir.path());
    char out[4];
    try {
        folder.readAt(0, out, sizeof out);
        ADD_FAILURE() << "no error";
    } catch (const FatalFileError& e) {
        EXPECT_EQ(e.errorNumber(), EISDIR);
    }
}

} // namespace
} // namespace iw
