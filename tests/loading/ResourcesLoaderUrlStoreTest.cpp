/*
 * Tests the loader's store of textures and sprites that are registered under a URL and counted by
 * use. Adding or loading returns the registered object and takes one use, releasing gives one
 * back, and the last release removes the entry. A sprite also takes one use of the texture under
 * the same URL and returns it when the sprite's own entry goes, so the two counts have to be
 * followed together. No manifest is needed, as nothing here comes from a bundle.
 */
#include "loading/LoaderTest.h"

namespace {

constexpr const char* URL = "http://127.0.0.1/head/7.png";

std::shared_ptr<const Texture> MakeTexture(int side) {
    auto texture = std::make_shared<Texture>();
    texture->width = side;
    texture->height = side;
    // Four bytes for each pixel, so a side of 4 gives 64 zero bytes.
    texture->pixels.assign(static_cast<std::size_t>(side * side * 4), 0);
    return texture;
}

// The sprite covers the whole texture and shares ownership of it, which keeps the pixels alive
// apart from the store's count.
std::shared_ptr<const Sprite> CutSprite(const std::shared_ptr<const Texture>& texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->width = static_cast<float>(texture->width);
    sprite->height = static_cast<float>(texture->height);
    return sprite;
}

class ResourcesLoaderUrlStoreTest : public LoaderTest {
protected:
    ResourcesLoader& loader = ResourcesLoader::Initialize();

    // Gives -1 when the URL has no entry of this type, so a removed entry can't be mistaken for a
    // count of 0.
    int Uses(ObjectType type) const {
        const ObjectReference* entry = loader.FindObjectReference(URL, type);
        return entry ? entry->refCount : -1;
    }
};

TEST_F(ResourcesLoaderUrlStoreTest, LoadingAnUnknownUrlAnswersNoneAndRegistersNothing) {
    EXPECT_FALSE(loader.LoadTexture2D(URL));
    EXPECT_FALSE(loader.LoadSprite(URL));
    EXPECT_EQ(Uses(ObjectType::Texture2D), -1);
    EXPECT_EQ(Uses(ObjectType::Sprite), -1);
}

TEST_F(ResourcesLoaderUrlStoreTest, ASecondTextureForAUrlIsIgnoredAndEveryUseIsCounted) {
    std::shared_ptr<const Texture> first = MakeTexture(4);
    EXPECT_EQ(loader.AddTexture2D(URL, first), first);
    // The second texture is dropped but the call still takes a use: two adds and one load make 3.
    // Each caller therefore owes one release, whether its own texture was registered or not.
    EXPECT_EQ(loader.AddTexture2D(URL, MakeTexture(8)), first) << "the registered texture answers";
    EXPECT_EQ(loader.LoadTexture2D(URL), first);
    EXPECT_EQ(Uses(ObjectType::Texture2D), 3);

    loader.ReleaseTexture2D(URL, MakeTexture(4)); // not the registered one
    EXPECT_TRUE(log.Contains(std::string("Unhandled Object. ") + URL));
    EXPECT_EQ(Uses(ObjectType::Texture2D), 3);
    // Null matches no registered object, so the count stays as it was.
    loader.ReleaseTexture2D(URL, nullptr);
    EXPECT_EQ(Uses(ObjectType::Texture2D), 3);

    loader.ReleaseTexture2D(URL, first);
    loader.ReleaseTexture2D(URL, first);
    EXPECT_EQ(Uses(ObjectType::Texture2D), 1);
    loader.ReleaseTexture2D(URL, first);
    EXPECT_EQ(Uses(ObjectType::Texture2D), -1) << "the last use removes the entry";
}

TEST_F(ResourcesLoaderUrlStoreTest, ASpriteHoldsOneUseOfItsTextureUntilItsLastUseIsReturned) {
    // Weak pointers see when the objects die without keeping them alive themselves.
    std::weak_ptr<const Texture> watchedTexture;
    std::weak_ptr<const Sprite> watchedSprite;
    {
        // The strong pointers live only in this block. After it the store is the sole owner, so
        // the expiry checks at the end really test the store.
        std::shared_ptr<const Texture> texture = loader.AddTexture2D(URL, MakeTexture(4));
        std::shared_ptr<const Sprite> sprite = loader.AddSprite(URL, CutSprite(texture));
        EXPECT_EQ(loader.AddSprite(URL, CutSprite(texture)), sprite) << "the registered sprite answers";
        // The second AddSprite raised only the sprite's count; the texture is used once by the
        // sprite's entry, not once for each use of the sprite.
        EXPECT_EQ(Uses(ObjectType::Texture2D), 2) << "the downloader's use and the sprite's";
        EXPECT_EQ(Uses(ObjectType::Sprite), 2);
        watchedTexture = texture;
        watchedSprite = sprite;
        loader.ReleaseTexture2D(URL, texture); // the downloader lets go of its own use
    }
    // The locked pointer is a temporary that is gone after this statement, so it can't delay the
    // sprite's end.
    ResourcesLoader::ReleaseSprite(URL, watchedSprite.lock());
    EXPECT_EQ(Uses(ObjectType::Sprite), 1);
    EXPECT_EQ(Uses(ObjectType::Texture2D), 1);
    ResourcesLoader::ReleaseSprite(URL, watchedSprite.lock());
    EXPECT_EQ(Uses(ObjectType::Sprite), -1);
    EXPECT_EQ(Uses(ObjectType::Texture2D), -1) << "the sprite returned the texture's last use";
    EXPECT_TRUE(watchedSprite.expired());
    EXPECT_TRUE(watchedTexture.expired());
}

TEST_F(ResourcesLoaderUrlStoreTest, ASpriteWithoutItsTextureIsKeptAndTheGapLogged) {
    // The texture was never added under this URL, so there is no entry from which the sprite could
    // take a use.
    std::shared_ptr<const Sprite> sprite = loader.AddSprite(URL, CutSprite(MakeTexture(2)));
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(log.Contains(std::string("Texture Reference Not Found. ") + URL));
    ResourcesLoader::ReleaseSprite(URL, sprite);
    EXPECT_EQ(Uses(ObjectType::Sprite), -1);
}

TEST_F(ResourcesLoaderUrlStoreTest, ReleasingASpriteWithoutALoaderIsIgnored) {
    std::shared_ptr<const Sprite> sprite = loader.AddSprite(URL, CutSprite(MakeTexture(2)));
    // The destruction takes effect in the following step. After it the loader member refers to a
    // dead object, so only static calls are allowed from here on.
    Object::Destroy(loader.gameObject());
    Step();
    ASSERT_FALSE(ResourcesLoader::IsValid());
    ResourcesLoader::ReleaseSprite(URL, sprite);
    EXPECT_TRUE(sprite) << "the holder's copy stays valid";
}

} // namespace
