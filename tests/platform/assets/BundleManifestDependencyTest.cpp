/*
 * Checks how a bundle manifest resolves dependencies and which JSON it refuses. The tests share
 * one small graph that holds both a diamond and a cycle, and build it afresh through
 * SampleManifest. From there they query the graph directly, send it through a bundle file on disk,
 * or write it as JSON and parse it again. Malformed input goes straight to Parse and must come
 * back as a BadData error.
 */
#include <gtest/gtest.h>

#include "BundleSamples.h"
#include "platform/assets/BundleFormat.h"
#include "platform/assets/BundleManifest.h"
#include "platform/assets/BundleReader.h"
#include "platform/assets/BundleWriter.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;

// prefabs/homeui needs two bundles that share a third; fonts and shaders need each other.
std::vector<BundleManifest::Bundle> SampleBundles() {
    return {
        {"prefabs/homeui", {"textures/sprites/homeui", "prefabs/commonui"}},
        {"textures/sprites/homeui", {"textures/atlas"}},
        {"prefabs/commonui", {"textures/atlas", "fonts"}},
        {"textures/atlas", {}},
        {"fonts", {"shaders"}},
        {"shaders", {"fonts"}},
    };
}

// A failure is recorded with EXPECT and reported as null, since gtest's ASSERT macros return
// without a value and cannot be used in a function that returns one. Callers therefore assert the
// pointer before using it.
std::unique_ptr<BundleManifest> SampleManifest() {
    Result<std::unique_ptr<BundleManifest>> manifest = BundleManifest::FromBundles(SampleBundles());
    EXPECT_TRUE(manifest) << (manifest ? "" : manifest.error().message);
    return manifest ? std::move(*manifest) : nullptr;
}

TEST(BundleManifestDependencyTest, CollectsAllDependenciesDepthFirstInDeclarationOrderOnce) {
    std::unique_ptr<BundleManifest> manifest = SampleManifest();
    ASSERT_TRUE(manifest);
    // The walk goes down before it goes sideways: textures/sprites/homeui brings in textures/atlas
    // at once, then prefabs/commonui follows. Its own textures/atlas is already listed and is
    // skipped, fonts and shaders are added, and the way back from shaders to fonts ends there.
    EXPECT_EQ(manifest->GetAllDependencies("prefabs/homeui"),
              (Names{"textures/sprites/homeui", "textures/atlas", "prefabs/commonui", "fonts", "shaders"}));
    EXPECT_EQ(manifest->GetDirectDependencies("prefabs/homeui"),
              (Names{"textures/sprites/homeui", "prefabs/commonui"}));
    EXPECT_EQ(manifest->GetAllDependencies("textures/atlas"), Names{});
}

TEST(BundleManifestDependencyTest, ACycleEndsWhereANameRepeats) {
    std::unique_ptr<BundleManifest> manifest = SampleManifest();
    ASSERT_TRUE(manifest);
    // The bundle asked about stays out of its own list: fonts leads to shaders, which leads back
    // to fonts, and the walk stops without adding it.
    EXPECT_EQ(manifest->GetAllDependencies("fonts"), Names{"shaders"});
    EXPECT_EQ(manifest->GetAllDependencies("shaders"), Names{"fonts"});
}

TEST(BundleManifestDependencyTest, AnUnlistedBundleHasNoDependencies) {
    std::unique_ptr<BundleManifest> manifest = SampleManifest();
    ASSERT_TRUE(manifest);
    EXPECT_FALSE(manifest->Contains("prefabs/absent"));
    // An unknown name gives the same empty list as a listed bundle without dependencies, such as
    // textures/atlas. Contains is what tells the two apart.
    EXPECT_TRUE(manifest->GetAllDependencies("prefabs/absent").empty());
    EXPECT_TRUE(manifest->GetDirectDependencies("prefabs/absent").empty());
    // Names are looked up as given; callers normalise first.
    EXPECT_FALSE(manifest->Contains("Prefabs/HomeUI"));
}

TEST(BundleManifestDependencyTest, RoundTripsThroughTheManifestBundleFile) {
    std::unique_ptr<BundleManifest> manifest = SampleManifest();
    ASSERT_TRUE(manifest);
    Result<Bytes> bytes = manifest->BuildBundle();
    ASSERT_TRUE(bytes);

    TempDir dir;
    WriteFile(dir / "Android", *bytes);
    Result<std::unique_ptr<BundleReader>> bundle = BundleReader::Open(dir / "Android");
    ASSERT_TRUE(bundle) << bundle.error().message;
    EXPECT_EQ((*bundle)->Name(), "Android");
    EXPECT_TRUE((*bundle)->Contains(std::string(BundleFormat::MANIFEST_ASSET_PATH), AssetType::Manifest));

    // Opens the file a second time as a manifest, so the comparison below rests on what was stored
    // on disk and not on the object that wrote it.
    Result<std::unique_ptr<BundleManifest>> reopened = BundleManifest::Open(dir / "Android");
    ASSERT_TRUE(reopened) << reopened.error().message;
    EXPECT_EQ((*reopened)->GetAllAssetBundles(), manifest->GetAllAssetBundles());
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        SCOPED_TRACE(name);
        EXPECT_EQ((*reopened)->GetDirectDependencies(name), manifest->GetDirectDependencies(name));
    }
}

TEST(BundleManifestDependencyTest, ABundleWithoutAManifestIsNoManifest) {
    Result<std::unique_ptr<BundleReader>> bundle = BundleReader::FromBytes(BuildSampleBundle());
    ASSERT_TRUE(bundle);
    // The sample is a valid bundle that opens without trouble, so the refusal comes from the
    // manifest step. Its kind is BadData, not NotFound.
    Result<std::unique_ptr<BundleManifest>> manifest = BundleManifest::FromBundle(**bundle);
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error().kind, Error::Kind::BadData);
}

TEST(BundleManifestDependencyTest, RejectsBadManifests) {
    struct Case {
        const char* what;
        const char* json;
    };
    // The cases with a repeated or self-referring dependency list the bundles they name, so they
    // do not also break the rule that dependencies must be listed. A bundle may not need itself,
    // though a cycle of two, as in the sample, is accepted.
    const Case CASES[] = {
        {"not JSON", "{\"format\": 1, \"bundles\": ["},
        {"not an object", "[]"},
        {"no format", R"({"bundles": []})"},
        {"a newer format", R"({"format": 2, "bundles": []})"},
        {"format as text", R"({"format": "1", "bundles": []})"},
        {"no bundles", R"({"format": 1})"},
        {"bundles not a list", R"({"format": 1, "bundles": {}})"},
        {"bundle not an object", R"({"format": 1, "bundles": ["fonts"]})"},
        {"bundle without name", R"({"format": 1, "bundles": [{"dependencies": []}]})"},
        {"bundle without dependencies", R"({"format": 1, "bundles": [{"name": "fonts"}]})"},
        {"dependency not a text", R"({"format": 1, "bundles": [{"name": "fonts", "dependencies": [1]}]})"},
        {"unnormalised name", R"({"format": 1, "bundles": [{"name": "Fonts", "dependencies": []}]})"},
        {"name leaving the folder", R"({"format": 1, "bundles": [{"name": "../fonts", "dependencies": []}]})"},
        {"name listed twice",
         R"({"format": 1, "bundles": [{"name": "fonts", "dependencies": []}, {"name": "fonts", "dependencies": []}]})"},
        {"dependency not listed", R"({"format": 1, "bundles": [{"name": "fonts", "dependencies": ["shaders"]}]})"},
        {"dependency on itself", R"({"format": 1, "bundles": [{"name": "fonts", "dependencies": ["fonts"]}]})"},
        {"dependency twice",
         R"({"format": 1, "bundles": [{"name": "a", "dependencies": ["b", "b"]}, {"name": "b", "dependencies": []}]})"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<std::unique_ptr<BundleManifest>> manifest = BundleManifest::Parse(c.json);
        // Stops at the first text that is wrongly accepted, because the next line needs an error
        // to read. The trace names the case.
        ASSERT_FALSE(manifest);
        EXPECT_EQ(manifest.error().kind, Error::Kind::BadData);
    }
}

TEST(BundleManifestDependencyTest, ParsesWhatItWrites) {
    std::unique_ptr<BundleManifest> manifest = SampleManifest();
    ASSERT_TRUE(manifest);
    Result<std::unique_ptr<BundleManifest>> parsed = BundleManifest::Parse(manifest->ToJson());
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ((*parsed)->GetAllDependencies("prefabs/homeui"), manifest->GetAllDependencies("prefabs/homeui"));
}

} // namespace
