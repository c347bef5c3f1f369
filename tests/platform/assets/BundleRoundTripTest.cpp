/*
 * Writes bundles and reads them back, checking that names, paths, types, contents, scenes and
 * dependencies survive the trip. The sample bundle is opened both from memory and from disk, and
 * both ways must serve the same assets. The later tests turn to the writer: its output must be
 * repeatable, its file must open again, and it must refuse bad paths, dependencies and bundle
 * names before they reach a file.
 */
#include <functional>

#include <gtest/gtest.h>

#include "BundleSamples.h"
#include "platform/assets/BundleFormat.h"
#include "platform/assets/BundleReader.h"
#include "platform/assets/BundleWriter.h"
#include "support/TempDir.h"

namespace {

// Returns null after recording the failure, so a test asserts the pointer before it goes on.
std::unique_ptr<BundleReader> OpenSample() {
    Result<std::unique_ptr<BundleReader>> reader = BundleReader::FromBytes(BuildSampleBundle());
    EXPECT_TRUE(reader) << (reader ? "" : reader.error().message);
    return reader ? std::move(*reader) : nullptr;
}

TEST(BundleRoundTripTest, ReadsBackEveryAssetWithItsPathTypeAndBytes) {
    std::unique_ptr<BundleReader> reader = OpenSample();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Name(), SAMPLE_NAME);
    // Has to be an ASSERT: the loop indexes both lists by the same i and would run past the end of
    // a shorter one. It also fixes that entries keep the order they were added in.
    ASSERT_EQ(reader->Entries().size(), SampleAssets().size());
    for (std::size_t i = 0; i < SampleAssets().size(); ++i) {
        const SampleAsset& asset = SampleAssets()[i];
        SCOPED_TRACE(asset.path);
        EXPECT_EQ(reader->Entries()[i].path, asset.path);
        EXPECT_EQ(reader->Entries()[i].type, asset.type);
        EXPECT_EQ(reader->Entries()[i].size, asset.content.size());
        Result<Bytes> bytes = reader->Read(asset.path, asset.type);
        ASSERT_TRUE(bytes) << bytes.error().message;
        EXPECT_EQ(*bytes, asset.content);
    }
    EXPECT_EQ(reader->Dependencies(), std::vector<std::string>{std::string(SAMPLE_DEPENDENCY)});
    EXPECT_TRUE(reader->ScenePaths().empty());
    EXPECT_FALSE(reader->IsSceneBundle());
}

TEST(BundleRoundTripTest, AFileOpenedFromDiskServesEveryAssetAsItsBytesDo) {
    TempDir dir;
    const Bytes whole = BuildSampleBundle();
    WriteFile(dir / "role", whole);
    Result<std::unique_ptr<BundleReader>> reader = BundleReader::Open(dir / "role");
    ASSERT_TRUE(reader) << reader.error().message;
    EXPECT_EQ((*reader)->Name(), SAMPLE_NAME);
    EXPECT_EQ((*reader)->Dependencies(), std::vector<std::string>{std::string(SAMPLE_DEPENDENCY)});
    ASSERT_EQ((*reader)->Entries().size(), SampleAssets().size());
    for (const SampleAsset& asset : SampleAssets()) {
        SCOPED_TRACE(asset.path);
        Result<Bytes> bytes = (*reader)->Read(asset.path, asset.type);
        ASSERT_TRUE(bytes) << bytes.error().message;
        EXPECT_EQ(*bytes, asset.content);
        // The span points at bytes the reader keeps, so it is usable only while the reader lives.
        // It is copied into Bytes below because spans have no comparison of their own.
        Result<std::span<const std::byte>> viewed = (*reader)->View(asset.path, asset.type);
        ASSERT_TRUE(viewed) << viewed.error().message;
        EXPECT_EQ(Bytes(viewed->begin(), viewed->end()), asset.content);
        // A second view is the same kept bytes.
        EXPECT_EQ((*reader)->View(asset.path, asset.type)->data(), viewed->data());
    }
    Result<std::string> text = (*reader)->ReadText("Assets/Prefabs/Role/RoleSkin.prefab", AssetType::ViewTemplate);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"name":"RoleSkin"})");
}

TEST(BundleRoundTripTest, LooksAssetsUpByExactPathAndType) {
    std::unique_ptr<BundleReader> reader = OpenSample();
    ASSERT_TRUE(reader);
    const std::string path = "Assets/Prefabs/Role/RoleSkin.prefab";
    EXPECT_TRUE(reader->Contains(path, AssetType::ViewTemplate));
    // Path and type together form the key, so the right path with another type is not found. Case
    // counts as well: unlike bundle names, asset paths are stored as given.
    EXPECT_FALSE(reader->Contains(path, AssetType::TextAsset));
    EXPECT_FALSE(reader->Contains("assets/prefabs/role/roleskin.prefab", AssetType::ViewTemplate));

    Result<std::string> text = reader->ReadText(path, AssetType::ViewTemplate);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"name":"RoleSkin"})");

    Result<Bytes> missing = reader->Read("Assets/Prefabs/Role/Absent.prefab", AssetType::ViewTemplate);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Error::Kind::NotFound);
}

TEST(BundleRoundTripTest, KeepsScenePathsOfASceneBundle) {
    // The scene is added as an ordinary asset. Its path must then turn up in ScenePaths as well,
    // without a separate call to register it.
    Bytes bytes =
        BuildBundle("scenes/v2/home_scene", {{"Assets/Scenes/V2/Home.kelda", AssetType::Scene, BytesOf("{}")}});
    Result<std::unique_ptr<BundleReader>> reader = BundleReader::FromBytes(std::move(bytes));
    ASSERT_TRUE(reader) << reader.error().message;
    EXPECT_TRUE((*reader)->IsSceneBundle());
    EXPECT_EQ((*reader)->ScenePaths(), std::vector<std::string>{"Assets/Scenes/V2/Home.kelda"});
    EXPECT_TRUE((*reader)->Contains("Assets/Scenes/V2/Home.kelda", AssetType::Scene));
}

TEST(BundleRoundTripTest, AnEmptyBundleIsValid) {
    Result<Bytes> bytes = BundleWriter("textures/configs/city").Build();
    ASSERT_TRUE(bytes);
    // With no assets or dependencies only the header and the name remain: a 2-byte length followed
    // by the 21 characters of textures/configs/city.
    EXPECT_EQ(bytes->size(), BundleFormat::HEADER_SIZE + 2 + std::string_view("textures/configs/city").size());
    Result<std::unique_ptr<BundleReader>> reader = BundleReader::FromBytes(std::move(*bytes));
    ASSERT_TRUE(reader) << reader.error().message;
    EXPECT_TRUE((*reader)->Entries().empty());
}

// Builds the bundle twice and compares the whole files, so anything that varied between builds,
// such as a time stamp or an unstable order, would show here.
TEST(BundleRoundTripTest, TheSameInputsGiveTheSameBytes) { EXPECT_EQ(BuildSampleBundle(), BuildSampleBundle()); }

TEST(BundleRoundTripTest, WritesAFileThatOpensAgain) {
    TempDir dir;
    // The braces matter: with parentheses this line would declare a function taking a string named
    // SAMPLE_NAME.
    BundleWriter writer{std::string(SAMPLE_NAME)};
    for (const SampleAsset& asset : SampleAssets())
        ASSERT_TRUE(writer.AddAsset(asset.path, asset.type, asset.content));
    // The test does not create the folders bundles/prefabs itself, so WriteFile has to.
    const std::filesystem::path file = dir / "bundles/prefabs/role";
    Result<void> written = writer.WriteFile(file);
    ASSERT_TRUE(written) << written.error().message;
    // No temporary file may stay behind next to the finished one.
    EXPECT_FALSE(std::filesystem::exists(dir / "bundles/prefabs/role.tmp"));

    Result<std::unique_ptr<BundleReader>> reader = BundleReader::Open(file);
    ASSERT_TRUE(reader) << reader.error().message;
    Result<Bytes> picture = (*reader)->Read("Assets/Prefabs/Role/icon.png", AssetType::Sprite);
    ASSERT_TRUE(picture);
    // Sample 2 is the picture holding each byte value from 0 to 255 once, so a write that
    // translated line ends or stopped at a NUL would not compare equal.
    EXPECT_EQ(*picture, SampleAssets()[2].content);
}

TEST(BundleRoundTripTest, TheWriterRefusesWhatTheReaderWouldReject) {
    struct Case {
        const char* what;
        // Returns the result of the last call, the one that must be refused. Calls made to prepare
        // it are checked inside the lambda.
        std::function<Result<void>(BundleWriter&)> add;
    };
    const Case CASES[] = {
        {"empty asset path", [](BundleWriter& w) { return w.AddAsset("", AssetType::Sprite, {}); }},
        {"path with a NUL", [](BundleWriter& w) { return w.AddAsset(std::string("a\0b", 3), AssetType::Sprite, {}); }},
        {"path too long",
         [](BundleWriter& w) {
             return w.AddAsset(std::string(BundleFormat::MAX_STRING_LENGTH + 1, 'a'), AssetType::Sprite, {});
         }},
        {"same path and type twice",
         [](BundleWriter& w) {
             // The first add must succeed, otherwise the refusal of the second could have a cause
             // other than the repetition.
             Result<void> first = w.AddAsset("Assets/a.png", AssetType::Sprite, {});
             EXPECT_TRUE(first);
             return w.AddAsset("Assets/a.png", AssetType::Sprite, {});
         }},
        {"dependency with upper case", [](BundleWriter& w) { return w.AddDependency("Prefabs/Role"); }},
        {"dependency leaving the folder", [](BundleWriter& w) { return w.AddDependency("../secrets"); }},
        {"dependency on itself", [](BundleWriter& w) { return w.AddDependency("prefabs/lobbyui"); }},
        {"dependency listed twice",
         [](BundleWriter& w) {
             Result<void> first = w.AddDependency("textures/configs/icons");
             EXPECT_TRUE(first);
             return w.AddDependency("textures/configs/icons");
         }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The name is also what the self-dependency case passes in, so the two must be changed
        // together. A new writer per case keeps earlier additions out.
        BundleWriter writer("prefabs/lobbyui");
        Result<void> added = c.add(writer);
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error().kind, Error::Kind::BadData);
    }
}

// The two contents differ, so a lookup that ignored the type would return the wrong text for one
// of them.
TEST(BundleRoundTripTest, TheSameAssetPathMayHoldTwoTypes) {
    Bytes bytes = BuildBundle("textures/configs/icons", {{"Assets/a.png", AssetType::Sprite, BytesOf("sprite")},
                                                         {"Assets/a.png", AssetType::Texture, BytesOf("texture")}});
    Result<std::unique_ptr<BundleReader>> reader = BundleReader::FromBytes(std::move(bytes));
    ASSERT_TRUE(reader);
    EXPECT_EQ(*(*reader)->ReadText("Assets/a.png", AssetType::Sprite), "sprite");
    EXPECT_EQ(*(*reader)->ReadText("Assets/a.png", AssetType::Texture), "texture");
}

TEST(BundleRoundTripTest, BuildRefusesAnInvalidBundleName) {
    for (const char* name : {"", "Prefabs/Role", "../role", "md5.json"}) {
        SCOPED_TRACE(name);
        // The constructor returns no result, so a bad name is reported by Build.
        Result<Bytes> bytes = BundleWriter(name).Build();
        EXPECT_FALSE(bytes);
    }
}

} // namespace
