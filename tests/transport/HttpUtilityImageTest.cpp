#include <filesystem>

#include <gtest/gtest.h>

#include "HttpUtilityTest.h"
#include "loading/ResourcesLoader.h"
#include "platform/media/TestPictures.h"

namespace {

namespace fs = std::filesystem;

// The defaults describe a load that never called back: code is 0 but success is false. Since a
// good load also gives code 0, look at success first.
struct Picture {
    std::int64_t code = 0;
    std::string message;
    std::shared_ptr<const Texture> texture;
    std::shared_ptr<const Sprite> sprite;
    bool success = false;
};

class HttpUtilityImageTest : public HttpUtilityTest {
protected:
    HttpUtilityImageTest() { ResourcesLoader::Initialize(); }

    std::string Publish(const std::string& path, const std::string& bytes) {
        // The store takes a relative path, so "/img/a.png" is written as "img/a.png" while the URL
        // keeps the slash.
        resources.Write(path.substr(1), bytes);
        return server->ResourceRoot() + path;
    }
    Picture LoadTexture(const std::string& url, int maxSize) {
        // The optional tells "not called yet" from a callback that brought empty values. The
        // callback holds a reference to it, so the pumping has to happen before this function
        // returns.
        std::optional<Picture> got;
        Client().DownloadTexture2D(
            url, maxSize,
            [&](std::int64_t code, const std::string& message, std::shared_ptr<const Texture> texture, bool success) {
                got = Picture{code, message, std::move(texture), nullptr, success};
            });
        EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }, WAIT_BOUND));
        return got.value_or(Picture{});
    }
    Picture LoadSprite(const std::string& url, int maxSize, bool clip) {
        std::optional<Picture> got;
        Client().DownloadSprite(
            url, maxSize, clip,
            [&](std::int64_t code, const std::string& message, std::shared_ptr<const Sprite> sprite, bool success) {
                // The texture is copied before the sprite is moved from; a braced list is
                // evaluated left to right, so this order is guaranteed. A failed load brings a
                // null sprite, hence the test.
                got = Picture{code, message, sprite ? sprite->texture : nullptr, std::move(sprite), success};
            });
        EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }, WAIT_BOUND));
        return got.value_or(Picture{});
    }
    std::size_t Fetched(const std::string& url) const {
        // Expects a URL made from the resource root; what is left after cutting the root is the
        // path the server counts by.
        return server->Requests().CountForPath(url.substr(server->ResourceRoot().size()));
    }
};

TEST_F(HttpUtilityImageTest, CutsPicturesDownToTheirSizeAndNeverTurnsThem) {
    struct Case {
        const char* what;
        std::string path;
        std::string bytes;
        int maxSize;
        int width;
        int height;
    };
    // The longer side is brought down to maxSize and the proportions stay: 2000 x 1000 at 240
    // gives 240 x 120, and 300 x 900 at 300 gives 100 x 300. A picture already within the bound is
    // not enlarged. Turning the tall one would show as 300 x 100.
    const Case CASES[] = {
        {"large png", "/img/wide.png", TestPictures::Png(TestPictures::Gradient(2000, 1000)), 240, 240, 120},
        {"small png", "/img/small.png", TestPictures::Png(TestPictures::Gradient(200, 100)), 240, 200, 100},
        {"small webp", "/img/small.webp", TestPictures::LosslessWebP(TestPictures::Gradient(200, 100)), 240, 200, 100},
        {"tall jpeg", "/img/tall.jpg", TestPictures::Jpeg(TestPictures::Gradient(300, 900)), 300, 100, 300},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const Picture picture = LoadTexture(Publish(c.path, c.bytes), c.maxSize);
        ASSERT_TRUE(picture.success) << picture.message;
        ASSERT_TRUE(picture.texture);
        EXPECT_EQ(picture.texture->width, c.width);
        EXPECT_EQ(picture.texture->height, c.height);
        EXPECT_EQ(picture.code, 0);
    }
}

TEST_F(HttpUtilityImageTest, ASecondSpriteOfTheSameUrlIsTheSameObjectWithoutATransfer) {
    const std::string url = Publish("/head/7.png", TestPictures::Png(TestPictures::Gradient(480, 240)));
    const Picture first = LoadSprite(url, 240, true);
    ASSERT_TRUE(first.success);
    const Picture second = LoadSprite(url, 240, true);
    ASSERT_TRUE(second.success);
    EXPECT_EQ(second.message, "cached");
    EXPECT_EQ(first.sprite.get(), second.sprite.get());
    EXPECT_EQ(Fetched(url), 1u);
    ResourcesLoader& store = *ResourcesLoader::Instance();
    // The cached load takes a reference of its own, so two loads of one object count as 2.
    EXPECT_EQ(store.FindObjectReference(url, ObjectType::Sprite)->refCount, 2);

    // With clip, a 240 x 120 texture gives the centred 120 x 120 square.
    EXPECT_EQ(first.sprite->width, 120);
    EXPECT_EQ(first.sprite->height, 120);
    // (240 - 120) / 2 = 60 columns are cut from each side.
    EXPECT_EQ(first.sprite->x, 60);
    EXPECT_EQ(first.sprite->y, 0);
    EXPECT_EQ(first.sprite->pivot.x, 0.5f);
    EXPECT_EQ(first.sprite->pixelsPerUnit, 100.0f);

    // Each load needs its own release, even though both pointers name one object. The entry goes
    // with the second.
    ResourcesLoader::ReleaseSprite(url, first.sprite);
    ResourcesLoader::ReleaseSprite(url, second.sprite);
    EXPECT_EQ(store.FindObjectReference(url, ObjectType::Sprite), nullptr);
}

// With clip this 90 x 30 picture would give a 30 x 30 square starting at x 30.
TEST_F(HttpUtilityImageTest, ASpriteWithoutClipCoversTheWholeTexture) {
    const std::string url = Publish("/rank/1.png", TestPictures::Png(TestPictures::Gradient(90, 30)));
    const Picture picture = LoadSprite(url, 240, false);
    ASSERT_TRUE(picture.success);
    EXPECT_EQ(picture.sprite->x, 0);
    EXPECT_EQ(picture.sprite->width, 90);
    EXPECT_EQ(picture.sprite->height, 30);
}

TEST_F(HttpUtilityImageTest, APictureThatDoesNotDecodeFailsAndIsDownloadedAfreshNextTime) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cut PNG still begins with a valid signature, so recognising the format is not enough to
    // reject it. The last one has only 10,000 pixels, far fewer than the 2000 x 1000 picture that
    // loads above, so it is not refused for its pixel count.
    const Case CASES[] = {
        {"not a picture", "<html>not found</html>"},
        {"cut short", TestPictures::Png(TestPictures::Gradient(64, 64)).substr(0, 100)},
        {"too large", TestPictures::Png(TestPictures::Gradient(5000, 2))},
    };
    int index = 0;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Each case has its own URL, so cached entries and transfer counts do not mix.
        const std::string url = Publish("/bad/" + std::to_string(index++) + ".png", c.bytes);
        const Picture picture = LoadSprite(url, 240, true);
        EXPECT_FALSE(picture.success);
        EXPECT_FALSE(picture.sprite);
        // The transfer itself succeeded, so the code is the general failure and not an HTTP
        // status.
        EXPECT_EQ(picture.code, MotionCode::EXEC_ERROR);
        EXPECT_EQ(ResourcesLoader::Instance()->FindObjectReference(url, ObjectType::Texture2D), nullptr);
        LoadSprite(url, 240, true);
        EXPECT_EQ(Fetched(url), 2u) << "the bad cached copy is not reused";
    }
}

TEST_F(HttpUtilityImageTest, AFailedDownloadGivesNoPicture) {
    const Picture picture = LoadTexture(server->ResourceRoot() + "/img/none.png", 240);
    EXPECT_FALSE(picture.success);
    // Nothing was published at this path; here the HTTP status itself reaches the caller.
    EXPECT_EQ(picture.code, 404);
    EXPECT_FALSE(picture.texture);
}

} // namespace
