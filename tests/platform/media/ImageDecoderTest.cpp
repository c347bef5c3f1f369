/*
 * Image decoding is checked against pictures encoded in memory and against small hand-built
 * headers, and texture shrinking against a computed gradient. Sound files must give back the
 * source's pixels; broken, foreign or oversized ones must give an error, mostly checked for its
 * kind or for the bound its message names. The helpers below write just enough of PNG, JPEG and
 * WebP to declare any size without holding such a picture.
 */
#include "platform/media/ImageDecoder.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "TestPictures.h"
#include "platform/media/TextureResize.h"

namespace {

// Pixels lie row by row without padding, four bytes each. The channels come back as int so that
// the difference of two may be negative.
std::array<int, 4> PixelAt(const Texture& texture, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * texture.width + x) * 4;
    return {texture.pixels[at], texture.pixels[at + 1], texture.pixels[at + 2], texture.pixels[at + 3]};
}

// Takes the highest byte first: 17 in two bytes gives 00 11. PNG and JPEG store their numbers this
// way.
void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// Takes the lowest byte first, as WebP needs: 10 in four bytes gives 0A 00 00 00.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (i * 8)) & 0xFF);
}

// The CRC that PNG asks for, worked out bit by bit without a table.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (char c : bytes) {
        // Without the cast a char of 0x80 or more could be sign-extended and disturb the upper
        // bits of the sum.
        crc ^= static_cast<unsigned char>(c);
        // 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The length counts the data alone, but the checksum covers the type as well. With a wrong
// checksum a decoder could refuse the file for that, and the size limits would go untested.
void PutPngChunk(std::string& out, std::string_view type, std::string_view data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()), 4);
    const std::string typed = std::string(type) + std::string(data);
    out += typed;
    PutBigEndian(out, Crc32(typed), 4);
}

// A PNG of a header and one tiny compressed block: a few dozen bytes that declare any size.
std::string PngHeader(std::uint32_t width, std::uint32_t height, int bitDepth) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBigEndian(header, width, 4);
    PutBigEndian(header, height, 4);
    header += static_cast<char>(bitDepth);
    header += std::string("\x06\x00\x00\x00", 4); // RGBA, deflate, no filter, no interlace
    PutPngChunk(png, "IHDR", header);
    // The explicit length keeps the zero bytes, at which a plain literal would end. The whole file
    // comes to 65 bytes whatever size it declares.
    PutPngChunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    PutPngChunk(png, "IEND", "");
    return png;
}

// A baseline JPEG that ends after its frame header.
std::string JpegHeader(std::uint16_t width, std::uint16_t height) {
    std::string jpeg = "\xFF\xD8\xFF\xC0";
    // The segment length counts itself: 2 for the length, 1 for the sample depth, 4 for the sides,
    // 1 for the component count and 3 for each of three components make 17. Height comes before
    // width.
    PutBigEndian(jpeg, 17, 2);
    jpeg += '\x08';
    PutBigEndian(jpeg, height, 2);
    PutBigEndian(jpeg, width, 2);
    jpeg += '\x03';
    for (char component : {'\x01', '\x02', '\x03'})
        jpeg += std::string{component, '\x11', '\x00'};
    return jpeg;
}

// An extended WebP that declares its canvas and carries no picture.
std::string WebPHeader(std::uint32_t width, std::uint32_t height) {
    std::string chunk = "VP8X";
    // The payload is 10 bytes: four of flags and reserved space, then three for each side.
    PutLittleEndian(chunk, 10, 4);
    PutLittleEndian(chunk, 0, 4);
    // Sides are stored less one, so 2^24 becomes 0xFFFFFF, the largest value three bytes hold. A
    // side of 0 would wrap.
    PutLittleEndian(chunk, width - 1, 3);
    PutLittleEndian(chunk, height - 1, 3);
    std::string webp = "RIFF";
    // The RIFF size leaves out its own eight-byte head: 4 for WEBP and 18 for the chunk make 22.
    PutLittleEndian(webp, static_cast<std::uint32_t>(4 + chunk.size()), 4);
    return webp + "WEBP" + chunk;
}

TEST(ImageDecoderTest, DecodesPngJpegAndWebPWithRowsFromTheTop) {
    // Unequal sides expose swapped dimensions, and the gradient exposes flipped rows: pixel (5,
    // 20) is (5, 20, 25, 255), but a picture read from the bottom would give (5, 0, 5, 255) there.
    const Texture source = TestPictures::Gradient(37, 21);
    struct Case {
        const char* what;
        std::string bytes;
        int tolerance; // JPEG is lossy
    };
    const Case CASES[] = {
        {"png", TestPictures::Png(source), 0},
        {"webp", TestPictures::LosslessWebP(source), 0},
        {"jpeg", TestPictures::Jpeg(source), 12},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<Texture> decoded = ImageDecoder::Decode(c.bytes);
        ASSERT_TRUE(decoded) << decoded.error().message;
        ASSERT_EQ(decoded->width, 37);
        ASSERT_EQ(decoded->height, 21);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{36, 0}, std::pair{5, 20}, std::pair{30, 17}}) {
            const std::array<int, 4> got = PixelAt(*decoded, x, y);
            const std::array<int, 4> want = PixelAt(source, x, y);
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_LE(std::abs(got[channel] - want[channel]), c.tolerance) << x << "," << y << " #" << channel;
        }
    }
}

TEST(ImageDecoderTest, RefusesWhatIsNoPictureOrIsCutShort) {
    const std::string png = TestPictures::Png(TestPictures::Gradient(64, 64));
    const std::string webp = TestPictures::LosslessWebP(TestPictures::Gradient(64, 64));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cuts fall at different depths: 33 bytes are the PNG signature and its complete header
    // chunk without any pixel data, and 20 bytes of WebP end right after the first chunk's own
    // head.
    const Case CASES[] = {
        {"empty", ""},
        {"text", "{\"success\":true}"},
        {"gif", "GIF89a\x01\x00\x01\x00"},
        {"png cut short", png.substr(0, png.size() / 2)},
        {"png header only", png.substr(0, 33)},
        {"webp cut short", webp.substr(0, 20)},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<Texture> decoded = ImageDecoder::Decode(c.bytes);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().kind, Error::Kind::BadData);
    }
}

TEST(ImageDecoderTest, RefusesPicturesLargerThanTheCapBeforeDecodingThem) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Strips one pixel thick pass the limit on one side while staying cheap to encode.
    const Case CASES[] = {
        {"png too wide", TestPictures::Png(TestPictures::Gradient(ImageDecoder::MAX_SIDE + 1, 1))},
        {"webp too high", TestPictures::LosslessWebP(TestPictures::Gradient(1, ImageDecoder::MAX_SIDE + 1))},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<Texture> decoded = ImageDecoder::Decode(c.bytes);
        ASSERT_FALSE(decoded);
        EXPECT_NE(decoded.error().message.find("4096"), std::string::npos) << decoded.error().message;
    }
    // The limit is inclusive: a side of exactly MAX_SIDE still decodes.
    EXPECT_TRUE(ImageDecoder::Decode(TestPictures::Png(TestPictures::Gradient(ImageDecoder::MAX_SIDE, 1))));
}

TEST(ImageDecoderTest, RefusesAHeaderThatDeclaresTooManyPixelsFromTheHeaderAlone) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* named; // the bound the refusal names; the pixels were never decoded
    };
    // The 4096 x 4096 picture keeps to the side limit and is refused for its memory: 16-bit RGBA
    // takes 8 bytes a pixel, 128 MiB in all, against 64 MiB with 8-bit samples. The 4097 x 1
    // picture is the reverse, tiny in memory but one pixel too wide.
    const Case CASES[] = {
        {"png of 16000 x 16000", PngHeader(16'000, 16'000, 8), "4096 on a side"},
        {"png of 100000 x 100000", PngHeader(100'000, 100'000, 8), "undecodable"},
        {"png of 4096 x 4096 with 16-bit samples", PngHeader(4096, 4096, 16), "64 MiB"},
        {"png of 2^31 - 1 on a side", PngHeader(0x7FFFFFFF, 0x7FFFFFFF, 8), "undecodable"},
        {"jpeg of 20000 x 20000", JpegHeader(20'000, 20'000), "4096 on a side"},
        {"jpeg of 65535 x 65535", JpegHeader(65'535, 65'535), "picture"},
        {"webp of 16384 x 16384", WebPHeader(16'384, 16'384), "4096 on a side"},
        {"webp of 16777216 x 16777216", WebPHeader(1u << 24, 1u << 24), "undecodable"},
        {"webp of 4097 x 1", WebPHeader(4097, 1), "4096 on a side"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.bytes.size(), 100u);
        Result<Texture> decoded = ImageDecoder::Decode(c.bytes);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().kind, Error::Kind::BadData);
        EXPECT_NE(decoded.error().message.find(c.named), std::string::npos) << decoded.error().message;
    }
}

TEST(TextureResizeTest, ShrinksByTakingTheNearestSample) {
    const Texture source = TestPictures::Gradient(2000, 1000);
    // The scale is source pixels per result pixel, about 8.33, so 1000 rows become 120.
    const float scale = 2000.0f / 240.0f;
    const Texture shrunk = TextureResize::Nearest(source, scale);
    EXPECT_EQ(shrunk.width, 240);
    EXPECT_EQ(shrunk.height, 120);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{239, 119}, std::pair{100, 50}}) {
        // Cutting the fraction picks the sample: x = 100 gives 833.3 and reads column 833, y = 50
        // gives 416.7 and reads row 416.
        const int sourceX = static_cast<int>(scale * static_cast<float>(x));
        const int sourceY = static_cast<int>(scale * static_cast<float>(y));
        EXPECT_EQ(PixelAt(shrunk, x, y), PixelAt(source, sourceX, sourceY)) << x << "," << y;
    }
}

TEST(TextureResizeTest, KeepsAtLeastOnePixelAndLeavesAScaleOfOneAlone) {
    const Texture strip = TestPictures::Gradient(4000, 2);
    // Two rows divided by about 16.7 come to 0.12, which would leave no row, so the height is held
    // at 1.
    const Texture shrunk = TextureResize::Nearest(strip, 4000.0f / 240.0f);
    EXPECT_EQ(shrunk.width, 240);
    EXPECT_EQ(shrunk.height, 1);
    const Texture same = TextureResize::Nearest(strip, 1.0f);
    EXPECT_EQ(same.width, 4000);
    EXPECT_EQ(same.pixels, strip.pixels);
}

} // namespace
