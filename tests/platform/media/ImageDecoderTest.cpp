#include "platform/media/ImageDecoder.h"

#include <array>
#include <cstdlib>

#include <gtest/gtest.h>

#include "TestPictures.h"
#include "platform/media/TextureResize.h"

namespace {

std::array<int, 4> PixelAt(const Texture& texture, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * texture.width + x) * 4;
    return {texture.pixels[at], texture.pixels[at + 1], texture.pixels[at + 2], texture.pixels[at + 3]};
}

TEST(ImageDecoderTest, DecodesPngJpegAndWebPWithRowsFromTheTop) {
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
    EXPECT_TRUE(ImageDecoder::Decode(TestPictures::Png(TestPictures::Gradient(ImageDecoder::MAX_SIDE, 1))));
}

TEST(TextureResizeTest, ShrinksByTakingTheNearestSample) {
    const Texture source = TestPictures::Gradient(2000, 1000);
    const float scale = 2000.0f / 240.0f;
    const Texture shrunk = TextureResize::Nearest(source, scale);
    EXPECT_EQ(shrunk.width, 240);
    EXPECT_EQ(shrunk.height, 120);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{239, 119}, std::pair{100, 50}}) {
        const int sourceX = static_cast<int>(scale * static_cast<float>(x));
        const int sourceY = static_cast<int>(scale * static_cast<float>(y));
        EXPECT_EQ(PixelAt(shrunk, x, y), PixelAt(source, sourceX, sourceY)) << x << "," << y;
    }
}

TEST(TextureResizeTest, KeepsAtLeastOnePixelAndLeavesAScaleOfOneAlone) {
    const Texture strip = TestPictures::Gradient(4000, 2);
    const Texture shrunk = TextureResize::Nearest(strip, 4000.0f / 240.0f);
    EXPECT_EQ(shrunk.width, 240);
    EXPECT_EQ(shrunk.height, 1);
    const Texture same = TextureResize::Nearest(strip, 1.0f);
    EXPECT_EQ(same.width, 4000);
    EXPECT_EQ(same.pixels, strip.pixels);
}

} // namespace
