/*
 * Feeds lightmap records in JSON to the reader and checks what comes out: the lightmaps with their
 * textures, the mode and the probes, or a refusal. Bundle stands for the texture store, so the
 * tests decide which paths exist. Together they draw the line between a missing texture, which is
 * accepted, and a malformed record, which is not.
 */
#include "ride/LightMapAsset.h"

#include <map>

#include <gtest/gtest.h>

namespace {

// Textures by asset path, as a lightmap bundle would hold them.
LightMapAsset::TextureSource Bundle(const std::vector<std::string>& paths) {
    // Shared with the returned function, which keeps the map alive after Bundle has returned.
    auto textures = std::make_shared<std::map<std::string, std::shared_ptr<const Texture>>>();
    for (const std::string& path : paths)
        (*textures)[path] = std::make_shared<const Texture>(Texture{path, 2, 2, std::vector<std::uint8_t>(16)});
    return [textures](const std::string& path) -> std::shared_ptr<const Texture> {
        auto found = textures->find(path);
        // An unknown path gives null, not an error.
        return found == textures->end() ? nullptr : found->second;
    };
}

TEST(LightMapAssetTest, ReadsTheLightmapsModeAndProbesWithTheirTextures) {
    Result<LightMapAsset> asset = LightMapAsset::Read(
        R"({"size": 2, "lightmapColor": ["c0.png", "c1.png"], "lightmapDir": ["d0.png"],
            "lightmapsMode": "NonDirectional", "lightProbes": [[0, 1, 2], [3.5, 4, 5]]})",
        Bundle({"c0.png", "c1.png", "d0.png"}));
    ASSERT_TRUE(asset) << asset.error().message;
    std::vector<LightmapData> maps = asset->Lightmaps();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].lightmapColor->name, "c0.png");
    // Textures go to lightmaps by their position in each list, so the single direction texture
    // belongs to the first.
    EXPECT_EQ(maps[0].lightmapDir->name, "d0.png");
    EXPECT_EQ(maps[1].lightmapColor->name, "c1.png");
    EXPECT_EQ(maps[1].lightmapDir, nullptr); // listed for one lightmap only
    EXPECT_EQ(asset->lightmapsMode, LightmapsMode::NonDirectional);
    EXPECT_EQ(asset->lightProbes, (std::vector<Vector3>{{0, 1, 2}, {3.5f, 4, 5}}));
}

TEST(LightMapAssetTest, AMissingTextureLeavesItsLightmapEmptyAndTheDefaultsHold) {
    Result<LightMapAsset> asset = LightMapAsset::Read(R"({"size": 1, "lightmapColor": ["gone.png"]})", Bundle({}));
    ASSERT_TRUE(asset);
    // The lightmap keeps its place without its texture, so the count still equals the record's
    // size.
    ASSERT_EQ(asset->Lightmaps().size(), 1u);
    EXPECT_EQ(asset->Lightmaps()[0].lightmapColor, nullptr);
    EXPECT_EQ(asset->lightmapsMode, LightmapsMode::CombinedDirectional);
    EXPECT_TRUE(asset->lightProbes.empty());
}

TEST(LightMapAssetTest, RefusesRecordsThatCannotBeInstalled) {
    struct Case {
        const char* what;
        const char* text;
    };
    // Records of size 0 need no colour textures, so with those the refusal comes from the wrong
    // mode, probe or list. The fractional size comes with two colours, so that 1.5 is not refused
    // for having too few.
    const Case CASES[] = {
        {"not JSON", "{\"size\": 1,"},
        {"not an object", "[1]"},
        {"no size", R"({"lightmapColor": []})"},
        {"a fractional size", R"({"size": 1.5, "lightmapColor": ["a.png", "b.png"]})"},
        {"a negative size", R"({"size": -1})"},
        {"too many lightmaps", R"({"size": 65, "lightmapColor": []})"},
        {"more lightmaps than colour textures", R"({"size": 2, "lightmapColor": ["a.png"]})"},
        {"colours not a list", R"({"size": 0, "lightmapColor": "a.png"})"},
        {"a colour that is no path", R"({"size": 1, "lightmapColor": [7]})"},
        {"an unknown mode", R"({"size": 0, "lightmapsMode": "Directional"})"},
        {"a probe of two numbers", R"({"size": 0, "lightProbes": [[1, 2]]})"},
        {"a probe of texts", R"({"size": 0, "lightProbes": [["1", "2", "3"]]})"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<LightMapAsset> asset = LightMapAsset::Read(c.text, Bundle({"a.png"}));
        // Not fatal, so the remaining cases still run, and the trace above names the one that
        // failed.
        EXPECT_FALSE(asset);
    }
}

} // namespace
