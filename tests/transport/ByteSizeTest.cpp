/*
 * Pins how sizes print and compute and how MD5 digests come out, using plain calls on literal
 * inputs with no shared fixture. The size tests go from a constructed value to its text, tag or
 * number. The digest test sends the same three bytes in by several routes and expects the same
 * answer from each.
 */
#include "transport/ByteSize.h"

#include <sstream>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "transport/MD5Encrypt.h"

namespace {

TEST(ByteSizeTest, ShowsSizesIn1024StepsRoundedDown) {
    struct Case {
        double bytes;
        const char* text;
    };
    // 1048575 is one byte short of 1024 * 1024, about 1023.99 KB; the fraction is cut, so it must
    // not round up to 1MB.
    const Case CASES[] = {
        {0, "0B"},        {1023, "1023B"},        {1024, "1KB"},       {1048575, "1023KB"},
        {1048576, "1MB"}, {1073741823, "1023MB"}, {1073741824, "1GB"}, {5.0 * 1073741824 + 7, "5GB"},
        {1536.9, "1KB"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ByteSize(c.bytes).ToString(), c.text);
    }
    EXPECT_EQ(ByteSize(2.5, ByteSize::Tag::Number).ToString(), "2.5");
}

TEST(ByteSizeTest, ComputesWithTheLeftTagAndComparesAmountsOnly) {
    const ByteSize a(3000);
    const ByteSize count(2, ByteSize::Tag::Number);
    EXPECT_EQ((a + count).GetTag(), ByteSize::Tag::ByteCount);
    EXPECT_EQ((count * a).GetTag(), ByteSize::Tag::Number);
    EXPECT_EQ((a / 2.0).Value(), 1500.0);
    EXPECT_EQ((a - 1000.0).Value(), 2000.0);
    EXPECT_TRUE(a > count);
    EXPECT_TRUE(a == 3000.0);
    EXPECT_TRUE(ByteSize(2) == count);
    EXPECT_TRUE(a >= ByteSize(3000));
    EXPECT_EQ(static_cast<std::uint64_t>(ByteSize(1536.9)), 1536u);
    // -1 has to wrap to the largest 64-bit value. C++ leaves a direct cast of a negative double to
    // an unsigned type undefined, so the conversion cannot rest on one.
    EXPECT_EQ(static_cast<std::uint64_t>(ByteSize(-1)), static_cast<std::uint64_t>(-1));
    ByteSize changed(1);
    changed.Set(2048);
    EXPECT_EQ(changed.ToString(), "2KB");
}

TEST(MD5EncryptTest, DigestsBytesTextsFilesAndStreamsInLowerCase) {
    EXPECT_EQ(MD5Encrypt::Encrypt(std::string_view("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Encrypt::Encrypt(std::string_view("")), "d41d8cd98f00b204e9800998ecf8427e");
    const std::byte bytes[] = {std::byte{'a'}, std::byte{'b'}, std::byte{'c'}};
    EXPECT_EQ(MD5Encrypt::Encrypt(std::span<const std::byte>(bytes)), "900150983cd24fb0d6963f7d28e17f72");
    TempDir folder;
    folder.Write("f.txt", "abc");
    EXPECT_EQ(MD5Encrypt::EncryptFile(folder / "f.txt"), "900150983cd24fb0d6963f7d28e17f72");
    // A missing file gives an empty text, which callers can tell from the digest of empty input
    // above.
    EXPECT_EQ(MD5Encrypt::EncryptFile(folder / "none.txt"), "");
    std::istringstream stream("abc");
    EXPECT_EQ(MD5Encrypt::Encrypt(&stream), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Encrypt::Encrypt(static_cast<std::istream*>(nullptr)), "");
}

} // namespace
