/*
 * Runs the bundler on a small assets folder made afresh for each test and checks what it writes:
 * the bundle files, the manifest named Android and the digest list md5.json. The first tests read
 * a good build back through the same readers that open shipped bundles. The later ones change the
 * assets or the output folder between runs, to check repeatable digests, the removal of stale
 * bundles, and the refusal of bad declarations and of links. The expected names and counts all
 * follow from the files written in SetUp, so a change there has to be carried into the tests.
 */
#include <algorithm>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bundler/Bundler.h"
#include "platform/assets/BundleManifest.h"
#include "platform/assets/BundleReader.h"
#include "platform/codec/Md5.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;

// A small assets folder with every way of declaring bundles.
class BundlerBuildTest : public ::testing::Test {
protected:
    // Must stay the first member: the two paths below are computed from it, and members are
    // initialised in the order they are declared.
    TempDir dir;
    std::filesystem::path assets = dir / "assets";
    // Only a path at first. Nothing creates the folder before a run, so a test can tell from its
    // absence that a refused run wrote nothing.
    std::filesystem::path out = dir / "out";

    // Ten files here end up in bundles; the others are the bundle.json declarations, one file
    // outside any bundle and one hidden file.
    void SetUp() override {
        // An empty declaration takes the bundle's name from the folder, here textures/icons.
        Write("Textures/Icons/bundle.json", "{}");
        Write("Textures/Icons/manhead.png", "\x89PNG fake man");
        Write("Textures/Icons/womanhead.png", "\x89PNG fake woman");
        // A given name replaces the folder's, so this bundle is textures/configs/maps while the
        // asset inside keeps its path under Textures/Maps. With "images" set to texture the jpg is
        // packed as a Texture; the png files in Icons become Sprites.
        Write("Textures/Maps/bundle.json", R"({"name": "Textures/Configs/Maps", "images": "texture"})");
        Write("Textures/Maps/route_1.jpg", "jpeg bytes");
        // Dependencies are written in the folders' spelling and may name a bundle that comes from
        // a single file, as Avatar/material/body does.
        Write("Prefabs/Role/bundle.json", R"({"dependencies": ["Textures/Icons", "Avatar/material/body"]})");
        Write("Prefabs/Role/RoleSkin.prefab", R"({"name": "RoleSkin"})");
        // With eachFile every file gets a bundle of its own, named after the folder and the file
        // without its extension: body.mat goes into avatar/material/body. The dependencies
        // declared here hold for each of them.
        Write("Avatar/material/bundle.json", R"({"eachFile": true, "dependencies": ["Standard Assets/FX"]})");
        Write("Avatar/material/body.mat", "body material");
        Write("Avatar/material/skin.mat", "skin material");
        Write("Standard Assets/FX/bundle.json", "{}");
        // A subfolder without a bundle.json belongs to the bundle above it, and the asset's path
        // keeps the subfolder.
        Write("Standard Assets/FX/Shaders/Light.shader", "light shader");
        // The suffix keeps two bundles apart: Home.kelda becomes scenes/v2/home_scene, while the
        // folder Home beside it becomes scenes/v2/home.
        Write("Scenes/V2/bundle.json", R"({"eachFile": true, "suffix": "_scene"})");
        Write("Scenes/V2/Home.kelda", R"({"objects": []})");
        Write("Scenes/V2/Home/bundle.json", "{}");
        Write("Scenes/V2/Home/LightMapAsset.asset", R"({"size": 0})");
        Write("Audio/BGM/bundle.json", R"({"eachFile": true})");
        Write("Audio/BGM/sound.txt", "home/home.mp3\n");
        // No bundle.json covers the top folder, so this file is reported as unbundled and the run
        // still succeeds.
        Write("server", "[]");
        // Neither packed nor reported as unbundled.
        Write("Textures/Icons/.hidden.png", "editor droppings");
    }

    void Write(const std::string& relative, const std::string& content) { dir.Write("assets/" + relative, content); }

    Result<BundlerReport> Run() { return Bundler::Run({assets, out}); }

    // Records a failure and returns null when the bundle does not open, so callers check the
    // pointer before they use it.
    std::unique_ptr<BundleReader> OpenBundle(const std::string& name) {
        Result<std::unique_ptr<BundleReader>> reader = BundleReader::Open(out / name);
        EXPECT_TRUE(reader) << name << ": " << (reader ? "" : reader.error().message);
        return reader ? std::move(*reader) : nullptr;
    }

    // Read from disk at each call, so a value kept from before a run can be compared with one
    // taken after it.
    nlohmann::json DigestList() { return nlohmann::json::parse(dir.Read("out/md5.json")); }
};

// In sorted order, which matters: the manifest and the digest list are compared with it element by
// element.
const Names EXPECTED_BUNDLES = {
    "audio/bgm/sound",      "avatar/material/body", "avatar/material/skin",  "prefabs/role",   "scenes/v2/home",
    "scenes/v2/home_scene", "standard_assets/fx",   "textures/configs/maps", "textures/icons",
};

TEST_F(BundlerBuildTest, PacksEachDeclaredBundleWithItsAssetsUnderTheirAssetPaths) {
    Result<BundlerReport> report = Run();
    ASSERT_TRUE(report) << report.error().message;
    // Two icons, one map, one prefab, two materials, one shader, one scene, one record and one
    // text.
    EXPECT_EQ(report->assetCount, 10u);

    struct Expected {
        const char* bundle;
        const char* path;
        AssetType type;
        const char* source;
    };
    // The source is relative to the assets folder; the path is the asset's name inside the bundle,
    // where the bundle's own name plays no part.
    const Expected EXPECTED[] = {
        {"textures/icons", "Assets/Textures/Icons/manhead.png", AssetType::Sprite, "Textures/Icons/manhead.png"},
        {"textures/icons", "Assets/Textures/Icons/womanhead.png", AssetType::Sprite, "Textures/Icons/womanhead.png"},
        {"textures/configs/maps", "Assets/Textures/Maps/route_1.jpg", AssetType::Texture, "Textures/Maps/route_1.jpg"},
        {"prefabs/role", "Assets/Prefabs/Role/RoleSkin.prefab", AssetType::ViewTemplate,
         "Prefabs/Role/RoleSkin.prefab"},
        {"avatar/material/body", "Assets/Avatar/material/body.mat", AssetType::Material, "Avatar/material/body.mat"},
        {"avatar/material/skin", "Assets/Avatar/material/skin.mat", AssetType::Material, "Avatar/material/skin.mat"},
        {"standard_assets/fx", "Assets/Standard Assets/FX/Shaders/Light.shader", AssetType::Shader,
         "Standard Assets/FX/Shaders/Light.shader"},
        {"scenes/v2/home_scene", "Assets/Scenes/V2/Home.kelda", AssetType::Scene, "Scenes/V2/Home.kelda"},
        {"scenes/v2/home", "Assets/Scenes/V2/Home/LightMapAsset.asset", AssetType::Record,
         "Scenes/V2/Home/LightMapAsset.asset"},
        {"audio/bgm/sound", "Assets/Audio/BGM/sound.txt", AssetType::TextAsset, "Audio/BGM/sound.txt"},
    };
    for (const Expected& expected : EXPECTED) {
        SCOPED_TRACE(expected.path);
        std::unique_ptr<BundleReader> bundle = OpenBundle(expected.bundle);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->Name(), expected.bundle);
        Result<std::string> text = bundle->ReadText(expected.path, expected.type);
        ASSERT_TRUE(text) << text.error().message;
        // The content must come out of the bundle exactly as it went in.
        EXPECT_EQ(*text, dir.Read(std::string("assets/") + expected.source));
    }

    std::unique_ptr<BundleReader> icons = OpenBundle("textures/icons");
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->Entries().size(), 2u); // The hidden file stays out.
    std::unique_ptr<BundleReader> scene = OpenBundle("scenes/v2/home_scene");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ScenePaths(), Names{"Assets/Scenes/V2/Home.kelda"});
    // An exact match: it also shows that no bundle.json and no hidden file is reported.
    EXPECT_EQ(report->unbundledFiles, Names{"server"});
}

TEST_F(BundlerBuildTest, TheManifestListsEveryBundleWithItsDependencies) {
    Result<BundlerReport> report = Run();
    ASSERT_TRUE(report) << report.error().message;

    Result<std::unique_ptr<BundleManifest>> manifest = BundleManifest::Open(out / "Android");
    ASSERT_TRUE(manifest) << manifest.error().message;
    EXPECT_EQ((*manifest)->GetAllAssetBundles(), EXPECTED_BUNDLES);
    EXPECT_EQ((*manifest)->GetDirectDependencies("prefabs/role"), (Names{"textures/icons", "avatar/material/body"}));
    // The direct dependencies come first, then what they need themselves: avatar/material/body
    // brings in standard_assets/fx.
    EXPECT_EQ((*manifest)->GetAllDependencies("prefabs/role"),
              (Names{"textures/icons", "avatar/material/body", "standard_assets/fx"}));
    // The other material gets the same dependency, though bundle.json states it once for the
    // folder.
    EXPECT_EQ((*manifest)->GetDirectDependencies("avatar/material/skin"), Names{"standard_assets/fx"});

    // Each bundle file carries the same dependencies as the manifest.
    for (const std::string& name : EXPECTED_BUNDLES) {
        SCOPED_TRACE(name);
        std::unique_ptr<BundleReader> bundle = OpenBundle(name);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->Dependencies(), (*manifest)->GetDirectDependencies(name));
    }
}

TEST_F(BundlerBuildTest, TheDigestListDescribesEveryFileWithItsSizeAndMd5) {
    Result<BundlerReport> report = Run();
    ASSERT_TRUE(report) << report.error().message;

    nlohmann::json list = DigestList();
    ASSERT_TRUE(list.is_array());
    Names files;
    for (const nlohmann::json& entry : list) {
        const std::string file = entry.at("file").get<std::string>();
        SCOPED_TRACE(file);
        files.push_back(file);
        ASSERT_TRUE(file.starts_with("/"));
        // The leading slash has to go first. Joined with "/Android" as it stands, the path would
        // become absolute and drop the output folder.
        const std::filesystem::path local = out / file.substr(1);
        ASSERT_TRUE(std::filesystem::is_regular_file(local));
        // The list gives the length twice, as size and as bytes, and both must match the file.
        EXPECT_EQ(entry.at("size").get<std::uint64_t>(), std::filesystem::file_size(local));
        EXPECT_EQ(entry.at("bytes").get<std::uint64_t>(), std::filesystem::file_size(local));
        Result<std::string> digest = Md5::OfFile(local);
        ASSERT_TRUE(digest);
        EXPECT_EQ(entry.at("md5").get<std::string>(), *digest);
    }
    // The bundles come in sorted order and the manifest last. The digest list has no entry for
    // itself.
    Names expected;
    for (const std::string& name : EXPECTED_BUNDLES)
        expected.push_back("/" + name);
    expected.push_back("/Android");
    EXPECT_EQ(files, expected);
    // Checked before the loop, which reads both lists by the same index.
    ASSERT_EQ(report->files.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(report->files[i].file, expected[i]);
}

TEST_F(BundlerBuildTest, ARebuildOfUnchangedAssetsGivesTheSameDigests) {
    ASSERT_TRUE(Run());
    const nlohmann::json first = DigestList();
    ASSERT_TRUE(Run());
    // Compares the whole list, so order and sizes must repeat as well as the digests.
    EXPECT_EQ(DigestList(), first);

    // Changes the content only; names and dependencies stay, which is why the manifest's digest is
    // expected to stay too.
    Write("Textures/Icons/manhead.png", "\x89PNG another man");
    ASSERT_TRUE(Run());
    const nlohmann::json changed = DigestList();
    // Both lists can be walked by one index because the set of bundles, and with it their order,
    // has not changed.
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::string file = first[i].at("file").get<std::string>();
        SCOPED_TRACE(file);
        // Only the bundle that holds the changed file differs; the manifest stays the same.
        EXPECT_EQ(changed[i].at("md5") != first[i].at("md5"), file == "/textures/icons");
    }
}

TEST_F(BundlerBuildTest, RemovesBundlesOfAnEarlierRunThatAreGoneButNothingElse) {
    ASSERT_TRUE(Run());
    // Not in the digest list of the first run, so the second run must leave it alone.
    dir.Write("out/notes.txt", "kept: not ours");
    // Takes away two bundles, the scene and the folder of the same name; Audio below takes away a
    // third.
    std::filesystem::remove_all(assets / "Scenes");
    std::filesystem::remove_all(assets / "Audio");

    Result<BundlerReport> report = Run();
    ASSERT_TRUE(report) << report.error().message;
    Names removed = report->removedFiles;
    // The order of removal is not part of what is promised here, so the names are sorted before
    // the comparison.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (Names{"audio/bgm/sound", "scenes/v2/home", "scenes/v2/home_scene"}));
    // Folders left empty by the removal go as well.
    EXPECT_FALSE(std::filesystem::exists(out / "scenes"));
    EXPECT_FALSE(std::filesystem::exists(out / "audio"));
    EXPECT_TRUE(std::filesystem::exists(out / "notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(out / "textures/icons"));
    // 9 bundles less the 3 removed, plus the manifest: 7 entries.
    EXPECT_EQ(DigestList().size(), EXPECTED_BUNDLES.size() - 3 + 1);
}

TEST_F(BundlerBuildTest, RefusesInconsistentAssetFoldersAndLeavesTheOutputAlone) {
    struct Case {
        const char* what;
        const char* file;
        const char* content;
    };
    // Each case adds or overwrites one file in an otherwise good folder. The clashes rely on
    // SetUp: Icons2 and Icons3 take the name of Textures/Icons, and a bundle "prefabs" would have
    // to be a file where prefabs/role needs a folder.
    const Case CASES[] = {
        {"unknown dependency", "Prefabs/Home/bundle.json", R"({"dependencies": ["Prefabs/Absent"]})"},
        {"dependency on itself", "Prefabs/Home/bundle.json", R"({"dependencies": ["Prefabs/Home"]})"},
        {"one name declared twice", "Icons2/bundle.json", R"({"name": "textures/icons"})"},
        {"names equal once normalised", "Icons3/bundle.json", R"({"name": "Textures/ICONS"})"},
        {"a bundle that is another's folder", "Prefabs/bundle.json", "{}"},
        {"scenes mixed with other assets", "Scenes/V2/Home/Other.kelda", "{}"},
        {"an extension without an asset kind", "Textures/Icons/readme.md", "notes"},
        {"bundle.json that is not JSON", "Prefabs/Home/bundle.json", "{"},
        {"bundle.json with a misspelt key", "Prefabs/Home/bundle.json", R"({"dependancies": []})"},
        {"bundle.json with a wrong value type", "Prefabs/Home/bundle.json", R"({"eachFile": "yes"})"},
        {"suffix without eachFile", "Prefabs/Home/bundle.json", R"({"suffix": "_scene"})"},
        {"name leaving the folder", "Prefabs/Home/bundle.json", R"({"name": "../escape"})"},
        {"name of the manifest", "Prefabs/Home/bundle.json", R"({"name": "Android"})"},
        {"top-level bundle.json without a name", "bundle.json", "{}"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Every case gets its own copy, so one bad file cannot be the reason why the next case is
        // refused.
        TempDir caseDir;
        const std::filesystem::path caseAssets = caseDir / "assets";
        std::filesystem::copy(assets, caseAssets, std::filesystem::copy_options::recursive);
        caseDir.Write(std::string("assets/") + c.file, c.content);
        // Gives the new folder something to pack, so that the declaration is what gets refused and
        // not an empty bundle.
        if (std::string_view(c.file).starts_with("Prefabs/Home/"))
            caseDir.Write("assets/Prefabs/Home/HomeUI.prefab", "{}");

        Result<BundlerReport> report = Bundler::Run({caseAssets, caseDir / "out"});
        ASSERT_FALSE(report);
        EXPECT_FALSE(report.error().message.empty());
        // The refusal must come before anything is written, even the folder itself.
        EXPECT_FALSE(std::filesystem::exists(caseDir / "out"));
    }
}

TEST_F(BundlerBuildTest, RefusesALinkInTheOutputFolderAndTouchesNothingThroughIt) {
    struct Case {
        const char* what;
        const char* linkName; // inside the output folder
        const char* target;   // inside the outside folder
    };
    // The three places where a run touches the output: removing old files, writing bundles and
    // writing the list. An empty target makes the link point at the outside folder itself.
    const Case CASES[] = {
        {"a folder listed as a stale bundle's", "stale", ""},
        {"a bundle this run writes", "audio/bgm/sound", "victim"},
        {"the digest list", "md5.json", "victim"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Clears the link of the previous case; removing a link does not touch what it points to.
        // The run after it gives a good output to start from.
        std::filesystem::remove_all(out);
        ASSERT_TRUE(Run());
        TempDir outside;
        outside.Write("victim", "not the bundler's");
        nlohmann::json listed = DigestList();
        // Makes the next run believe that an earlier one wrote stale/victim, so that it would want
        // to remove it. The 17 is the length of the text in the victim file.
        listed.push_back({{"file", "/stale/victim"}, {"size", 17}, {"md5", "x"}, {"bytes", 17}});
        dir.Write("out/md5.json", listed.dump());
        // Taken before the link is placed, as the third case replaces this very file.
        const std::string listText = dir.Read("out/md5.json");
        // A link cannot be created where something already exists. For "stale" there is nothing to
        // remove, which is no error.
        std::filesystem::remove_all(out / c.linkName);
        std::filesystem::create_symlink(outside / c.target, out / c.linkName);

        Result<BundlerReport> report = Run();
        ASSERT_FALSE(report);
        // The message must give the reason and the place.
        EXPECT_NE(report.error().message.find("link"), std::string::npos) << report.error().message;
        EXPECT_NE(report.error().message.find(c.linkName), std::string::npos) << report.error().message;
        EXPECT_EQ(outside.Read("victim"), "not the bundler's");
        // The link itself must also survive; replacing it with a real file would count as a
        // change.
        EXPECT_TRUE(std::filesystem::is_symlink(out / c.linkName));
        // In the third case the list is the link, so reading it would give the victim's text.
        if (std::string_view(c.linkName) != "md5.json") {
            EXPECT_EQ(dir.Read("out/md5.json"), listText) << "the output is left as it was";
        }
    }
}

TEST_F(BundlerBuildTest, RefusesALinkAmongTheAssets) {
    TempDir outside;
    outside.Write("secret.png", "\x89PNG from elsewhere");
    // The name ends in .png inside a declared bundle, so apart from being a link it would be
    // packed like the other icons.
    std::filesystem::create_symlink(outside / "secret.png", assets / "Textures/Icons/linked.png");
    Result<BundlerReport> report = Run();
    ASSERT_FALSE(report);
    EXPECT_NE(report.error().message.find("Textures/Icons/linked.png"), std::string::npos) << report.error().message;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(BundlerBuildTest, AMissingAssetsFolderIsAnError) {
    Result<BundlerReport> report = Bundler::Run({dir / "absent", out});
    ASSERT_FALSE(report);
    // The kind is checked as well as the failure, so a missing folder stays distinct from a
    // malformed one.
    EXPECT_EQ(report.error().kind, Error::Kind::NotFound);
}

} // namespace
