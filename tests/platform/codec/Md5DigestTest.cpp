/*
 * Checks the MD5 digests of texts, byte arrays and files against known values, written as 32
 * lower-case hex digits. One table of vectors feeds both the in-memory and the file test, so the
 * ways of digesting must agree. Further tests cover non-ASCII text, a large file and paths that
 * cannot be read as a file.
 */
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codec/Md5.h"
#include "support/TempDir.h"

namespace {

struct Vector {
    const char* text;
    const char* digest;
};

// Test vectors of RFC 1321, appendix A.5.
const Vector KNOWN_VECTORS[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

std::vector<std::byte> BytesOf(const std::string& text) {
    std::vector<std::byte> bytes;
    for (char c : text)
        bytes.push_back(static_cast<std::byte>(c));
    return bytes;
}

// The vectors run from empty input to 80 characters, which is more than one 64-byte MD5 block.
TEST(Md5DigestTest, TextsAndBytesGiveTheKnownLowerCaseDigests) {
    for (const Vector& vector : KNOWN_VECTORS) {
        SCOPED_TRACE(vector.text);
        EXPECT_EQ(Md5::OfText(vector.text), vector.digest);
        EXPECT_EQ(Md5::OfBytes(BytesOf(vector.text)), vector.digest);
    }
}

// The text is compared with its own bytes rather than a fixed digest; the 32 digits stand for 16
// digest bytes.
TEST(Md5DigestTest, TextIsDigestedAsItsUtf8Bytes) {
    const std::string text = "正在检查更新";
    EXPECT_EQ(Md5::OfText(text), Md5::OfBytes(BytesOf(text)));
    EXPECT_EQ(Md5::OfText(text).size(), 32u);
}

TEST(Md5DigestTest, FilesGiveTheDigestOfTheirWholeContent) {
    TempDir dir;
    for (const Vector& vector : KNOWN_VECTORS) {
        SCOPED_TRACE(vector.text);
        // The same file is rewritten for each vector, so every write must replace the old content,
        // also with an empty one.
        dir.Write("vector.txt", vector.text);
        Result<std::string> digest = Md5::OfFile(dir / "vector.txt");
        ASSERT_TRUE(digest) << digest.error().message;
        EXPECT_EQ(*digest, vector.digest);
    }
}

TEST(Md5DigestTest, AFileLargerThanOneChunkIsDigestedWhole) {
    TempDir dir;
    dir.Write("million.txt", std::string(1000000, 'a')); // Well-known vector, many read chunks long.
    Result<std::string> digest = Md5::OfFile(dir / "million.txt");
    ASSERT_TRUE(digest) << digest.error().message;
    EXPECT_EQ(*digest, "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5DigestTest, AMissingFileOrAFolderIsAnErrorNotADigest) {
    TempDir dir;
    Result<std::string> missing = Md5::OfFile(dir / "absent.bin");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Error::Kind::NotFound);

    // A folder exists, yet gives the same error kind as an absent path.
    Result<std::string> folder = Md5::OfFile(dir.Path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().kind, Error::Kind::NotFound);
}

} // namespace
