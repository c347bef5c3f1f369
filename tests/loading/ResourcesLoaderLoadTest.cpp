/*
 * Tests loading from bundle files through ResourcesLoader, from the request to the release. A
 * request names a bundle and an asset path; the loader opens the bundle with its dependencies,
 * decodes the asset and runs the callback in a later frame step, and the returned handle keeps the
 * bundles in service. The manifest has to be on disk first, since without it requests are answered
 * with nothing at once. Missing and damaged bundles must still lead to an answer, and unloading
 * goes bundle by bundle over the following frames.
 */
#include <chrono>
#include <optional>

#include "loading/LoaderTest.h"
#include "platform/assets/AssetFile.h"
#include "platform/assets/BundleFormat.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* ROLE = "prefabs/role";
constexpr const char* GAME_ROLE = "Assets/Prefabs/Role/GameRole.prefab";
constexpr const char* FEMALE = "avatar/material/female_01_body";
constexpr const char* MALE = "avatar/material/male_01_body";

class ResourcesLoaderLoadTest : public LoaderTest {
protected:
    // Only prepares the bundles; the manifest is written by StartLoader, so a test can still add
    // or declare more before calling it. The role bundle depends on both body materials, which is
    // what the dependency tests rely on.
    ResourcesLoaderLoadTest() {
        bundles.Add(ICONS,
                    {{MANHEAD, AssetType::Sprite, PngBytes(8, 4)}, {WOMANHEAD, AssetType::Sprite, PngBytes(2, 2)}});
        bundles.Add(FEMALE,
                    {{"Assets/Avatar/material/female_01_body.mat", AssetType::Material, TextBytes("{\"f\":1}")}});
        bundles.Add(MALE, {{"Assets/Avatar/material/male_01_body.mat", AssetType::Material, TextBytes("{\"m\":1}")}});
        bundles.Add(ROLE, {{GAME_ROLE, AssetType::ViewTemplate, TextBytes(R"({"name":"GameRole","children":[]})")}},
                    {FEMALE, MALE});
        bundles.Add("standard_assets/effects/projectors",
                    {{"Assets/Standard Assets/Effects/Projectors/Shaders/ProjectorLight.shader", AssetType::Shader,
                      TextBytes("light")}});
        bundles.Add("configs/text", {{"Assets/Configs/table.txt", AssetType::TextAsset, TextBytes("a,b\n1,2\n")},
                                     {"Assets/Configs/wall.png", AssetType::Texture, PngBytes(3, 5)}});
        bundles.Add("scenes/v2/home_scene", {{"Assets/Scenes/V2/Home.kelda", AssetType::Scene, TextBytes("{}")}});
    }

    // Loads one asset with a kept handle and steps until its callback ran.
    template<typename T> std::shared_ptr<const T> LoadNow(const std::string& bundle, const std::string& path) {
        bool isDone = false;
        std::shared_ptr<const T> result;
        // The handle is stored in kept because the last argument, false, turns auto-release off:
        // the bundle then stays in service after the callback until the test unloads it.
        kept.push_back(ResourcesLoader::Instance()->LoadAsset<T>(
            bundle, path,
            [&](std::shared_ptr<const T> asset, LoadTaskHandle) {
                result = std::move(asset);
                isDone = true;
            },
            false));
        EXPECT_TRUE(StepUntil([&] { return isDone; }, 2s)) << path;
        return result;
    }

    // Handles of the loads made by LoadNow. A test that wants its bundles to leave service passes
    // them to UnloadAsset, and clears the vector if it goes on loading.
    std::vector<LoadTaskHandle> kept;
};

TEST_F(ResourcesLoaderLoadTest, ALoadOfAnOpenBundleCompletesInTheNextFrameStepNotInsideTheCall) {
    ResourcesLoader& loader = StartLoader();
    // This form without a callback only holds the bundle, so the second load below finds it
    // already open.
    LoadTaskHandle holder = loader.LoadAsset<Sprite>(ICONS, MANHEAD);
    // Waits for the loading count to reach 0 as well, so that the count of 1 further down can only
    // come from the second load.
    ASSERT_TRUE(StepUntil([&] { return InService(ICONS) && loader.LoadingCount() == 0; }, 1s));

    int calls = 0;
    LoadTaskHandle handle = loader.LoadAsset<Sprite>(
        ICONS, MANHEAD, [&](std::shared_ptr<const Sprite>, LoadTaskHandle) { ++calls; }, false);
    EXPECT_EQ(calls, 0) << "never inside LoadAsset";
    EXPECT_EQ(loader.LoadingCount(), 1);
    Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(ResourcesLoaderLoadTest, EachKindOfAssetComesDecodedFromItsBundle) {
    StartLoader();
    std::shared_ptr<const Sprite> sprite = LoadNow<Sprite>(ICONS, MANHEAD);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "manhead");
    EXPECT_EQ(sprite->width, 8);
    EXPECT_EQ(sprite->height, 4);
    ASSERT_TRUE(sprite->texture);
    // Four bytes for each pixel: 8 * 4 * 4 = 128.
    EXPECT_EQ(sprite->texture->pixels.size(), 8u * 4u * 4u);

    std::shared_ptr<const Texture> texture = LoadNow<Texture>("configs/text", "Assets/Configs/wall.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 5);

    std::shared_ptr<const TextAsset> text = LoadNow<TextAsset>("configs/text", "Assets/Configs/table.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name, "table");
    EXPECT_EQ(text->text, "a,b\n1,2\n");

    std::shared_ptr<const ViewTemplateAsset> view = LoadNow<ViewTemplateAsset>(ROLE, GAME_ROLE);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->path, GAME_ROLE);
    EXPECT_EQ(view->Root().at("name"), "GameRole");

    std::shared_ptr<const MaterialAsset> material =
        LoadNow<MaterialAsset>(FEMALE, "Assets/Avatar/material/female_01_body.mat");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->Text(), "{\"f\":1}");

    EXPECT_FALSE(LoadNow<Texture>(ICONS, MANHEAD)) << "a sprite is not a texture: path and type must both match";
}

TEST_F(ResourcesLoaderLoadTest, BundleNamesAreLowerCasedWithSpacesAsUnderscores) {
    struct Case {
        const char* asked;
        const char* file;
        const char* path;
    };
    // Only the bundle name is normalised: "Standard Assets/Effects" becomes
    // "standard_assets/effects", while the asset path keeps its capitals and spaces.
    const Case CASES[] = {
        {"Textures/Configs/Icons", ICONS, MANHEAD},
        {"TEXTURES/CONFIGS/ICONS", ICONS, MANHEAD},
        {"Standard Assets/Effects/Projectors", "standard_assets/effects/projectors",
         "Assets/Standard Assets/Effects/Projectors/Shaders/ProjectorLight.shader"},
    };
    StartLoader();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.asked);
        // The std::string makes this compare text; two plain char pointers would compare
        // addresses. The branch is needed because the asset type is a template argument and has to
        // fit the bundle's content.
        bool isFound = c.file == std::string(ICONS) ? static_cast<bool>(LoadNow<Sprite>(c.asked, c.path))
                                                    : static_cast<bool>(LoadNow<ShaderAsset>(c.asked, c.path));
        EXPECT_TRUE(isFound);
        EXPECT_TRUE(InService(c.file));
    }
}

TEST_F(ResourcesLoaderLoadTest, ALoadHoldsItsBundleAndEveryDependencyOnce) {
    ResourcesLoader& loader = StartLoader();
    ASSERT_TRUE(LoadNow<ViewTemplateAsset>("Prefabs/Role", GAME_ROLE));
    for (const char* name : {ROLE, FEMALE, MALE}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(InService(name));
        EXPECT_TRUE(InService(name)->bundle);
        // The role's own entry and both dependencies are counted once each by the single load, so
        // one release is enough to free all three.
        EXPECT_EQ(InService(name)->count, 1);
    }
    ResourcesLoader::UnloadAsset(kept);
    Step();
    // Three bundles were in service. One step leaves two, and the two steps after that leave none.
    EXPECT_EQ(loader.Bundles().usingResource.Size(), 2u) << "at most one unload a frame";
    Step(2);
    EXPECT_EQ(loader.Bundles().usingResource.Size(), 0u);
}

TEST_F(ResourcesLoaderLoadTest, AnArrayOverThreeBundlesRequestsASharedDependencyOnceAndMissingPairsAreNull) {
    bundles.Add("prefabs/lobbyui", {{"Assets/Prefabs/LobbyUI/A.prefab", AssetType::ViewTemplate, TextBytes("{}")}},
                {FEMALE});
    bundles.Declare("prefabs/gone", {FEMALE}); // listed, but its file never arrived
    ResourcesLoader& loader = StartLoader();

    std::optional<std::vector<std::shared_ptr<const ViewTemplateAsset>>> answer;
    LoadTaskHandle received;
    // All three bundles list the female material as a dependency, and the last of them has no
    // file.
    LoadTaskHandle handle = loader.LoadAsset<ViewTemplateAsset>(
        ResourcesLoader::BundlePaths{{"Prefabs/Role", GAME_ROLE},
                                     {"Prefabs/LobbyUI", "Assets/Prefabs/LobbyUI/A.prefab"},
                                     {"Prefabs/Gone", "Assets/Prefabs/Gone/B.prefab"}},
        [&](std::vector<std::shared_ptr<const ViewTemplateAsset>> assets, LoadTaskHandle task) {
            answer = std::move(assets);
            received = std::move(task);
        },
        true);
    // Looked at before any step, while the bundle is still loading. The count is 1 and not 3,
    // because one request takes a shared dependency once however many of its bundles need it.
    EXPECT_EQ(loader.Bundles().loadingResource.Find(FEMALE)->count, 1) << "the shared dependency, once";
    ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }, 2s));
    ASSERT_EQ(answer->size(), 3u);
    EXPECT_TRUE((*answer)[0]);
    EXPECT_TRUE((*answer)[1]);
    // The missing bundle leaves a null in its own place, so results can be matched to the request
    // by index.
    EXPECT_FALSE((*answer)[2]);
    EXPECT_EQ(received, handle) << "an array callback always gets its handle";
    EXPECT_EQ(log.CountContaining("bundle prefabs/gone is missing"), 1);
}

TEST_F(ResourcesLoaderLoadTest, AMissingBundleAnswersNoneAndLeavesServiceSoTheNextRequestLooksAgain) {
    // Puts the name in the manifest without a file, so the loader knows the bundle but can't open
    // it.
    bundles.Declare("textures/configs/city");
    ResourcesLoader& loader = StartLoader();
    const std::string city = "Assets/Textures/Configs/City/beijing.png";
    EXPECT_FALSE(LoadNow<Sprite>("Textures/Configs/City", city));
    // The failed entry goes although its handle is still in kept. The next load must wait for
    // this, or it could meet the failed entry instead of the new file.
    EXPECT_TRUE(StepUntil([&] { return !InService("textures/configs/city"); }, 1s));

    // The manifest needs no rewriting, as it already lists this name from the declaration above.
    bundles.Add("textures/configs/city", {{city, AssetType::Sprite, PngBytes(1, 1)}});
    EXPECT_TRUE(LoadNow<Sprite>("Textures/Configs/City", city)) << "the file is looked for afresh";
    // The count is 1, not 2: the handle kept from the failed load has no share in the new entry.
    EXPECT_EQ(loader.Bundles().usingResource.Find("textures/configs/city")->count, 1);
}

TEST_F(ResourcesLoaderLoadTest, ADamagedBundleIsTreatedAsMissingAndNothingHangs) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<std::byte>&);
    };
    const Case CASES[] = {
        {"truncated", [](std::vector<std::byte>& b) { b.resize(b.size() / 2); }},
        {"garbage", [](std::vector<std::byte>& b) { std::fill(b.begin(), b.end(), std::byte{0x5A}); }},
        {"table of contents pointing outside the file",
         [](std::vector<std::byte>& b) {
             // The first entry's offset field follows its path string (length + bytes) and type byte.
             std::size_t nameLength = static_cast<std::size_t>(b[40]) | static_cast<std::size_t>(b[41]) << 8;
             std::size_t entry = 42 + nameLength;
             std::size_t pathLength = static_cast<std::size_t>(b[entry]) | static_cast<std::size_t>(b[entry + 1]) << 8;
             std::size_t offset = entry + 2 + pathLength + 1;
             for (std::size_t i = 0; i < 8; ++i)
                 b[offset + i] = std::byte{0x7F};
         }},
    };
    ResourcesLoader& loader = StartLoader();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // A capture for each case, so that the count of 1 below isn't raised by the cases before
        // it.
        LogCapture caseLog;
        std::filesystem::path file = bundles.PathOf(ICONS);
        std::vector<std::byte> original = AssetFile::Read(file, BundleFormat::MAX_FILE_SIZE).value();
        std::vector<std::byte> damaged = original;
        c.damage(damaged);
        WriteBytes(file, damaged);

        EXPECT_FALSE(LoadNow<Sprite>(ICONS, MANHEAD));
        EXPECT_EQ(caseLog.CountContaining("bundle textures/configs/icons does not open"), 1);
        // The failed entry has to leave service before the file is repaired and asked for again.
        EXPECT_TRUE(StepUntil([&] { return !InService(ICONS); }, 1s));

        WriteBytes(file, original);
        EXPECT_TRUE(LoadNow<Sprite>(ICONS, MANHEAD)) << "a repaired file opens on the next request";
        // Closes the bundle before the next round. If it stayed open, the next damage would change
        // a file that is no longer read, and the load would succeed.
        ResourcesLoader::UnloadAsset(kept);
        kept.clear();
        EXPECT_TRUE(StepUntil([&] { return loader.Bundles().usingResource.IsEmpty(); }, 1s));
    }
}

TEST_F(ResourcesLoaderLoadTest, WithoutAManifestLoadsAnswerAtOnceWithNone) {
    ResourcesLoader& loader = ResourcesLoader::Initialize(); // no "Android" in the folder
    ASSERT_FALSE(loader.HasManifest());
    int calls = 0;
    // No step follows before the checks, so the callback has to run inside the call. This is the
    // opposite of a loader with a manifest, where it never does.
    LoadTaskHandle handle = loader.LoadAsset<Sprite>(
        ICONS, MANHEAD,
        [&](std::shared_ptr<const Sprite> sprite, LoadTaskHandle task) {
            EXPECT_FALSE(sprite);
            EXPECT_FALSE(task);
            ++calls;
        },
        false);
    EXPECT_EQ(calls, 1) << "at once";
    EXPECT_FALSE(handle);
    EXPECT_FALSE(loader.LoadAsset<Sprite>(ICONS, MANHEAD)) << "a hold";
    EXPECT_FALSE(loader.LoadAsset<Sprite>(std::vector<std::string>{ICONS}));
    EXPECT_FALSE(loader.FindAsset<Sprite>(ICONS, MANHEAD));
    EXPECT_FALSE(loader.LoadAssetFromPath<Sprite>(ICONS, MANHEAD));
    loader.LoadAllAssets<Sprite>(
        ICONS,
        [&](std::optional<std::vector<std::shared_ptr<const Sprite>>> all, LoadTaskHandle task) {
            // The optional itself is empty here, which tells "could not look" from a bundle that
            // holds no asset of the type.
            EXPECT_FALSE(all);
            EXPECT_FALSE(task);
            ++calls;
        },
        false);
    EXPECT_EQ(calls, 2);

    bundles.WriteManifest();
    // Reads the manifest into the existing loader, so bundles installed after its creation don't
    // require a new one.
    loader.InitManifest();
    EXPECT_TRUE(loader.HasManifest()) << "the manifest is read once it is installed";
}

TEST_F(ResourcesLoaderLoadTest, ADamagedManifestIsLoggedAndLeavesTheLoaderWithoutOne) {
    WriteBytes(bundles.PathOf("Android"), TextBytes("not a bundle"));
    ResourcesLoader& loader = ResourcesLoader::Initialize();
    EXPECT_FALSE(loader.HasManifest());
    EXPECT_EQ(log.CountContaining("manifest bundle"), 1);
}

TEST_F(ResourcesLoaderLoadTest, ALoadWithoutACallbackIsRefused) {
    ResourcesLoader& loader = StartLoader();
    // An explicit null callback is an error, unlike the two-argument form, which is a plain hold.
    // The refusal comes before any bundle starts loading.
    EXPECT_FALSE(loader.LoadAsset<Sprite>(ICONS, MANHEAD, nullptr, false));
    EXPECT_TRUE(log.Contains("null reference callback"));
    EXPECT_EQ(loader.Bundles().loadingResource.Size(), 0u);
}

TEST_F(ResourcesLoaderLoadTest, ASceneTaskAnswersTheSceneNameMatchedWithCaseIgnored) {
    ResourcesLoader& loader = StartLoader();
    struct Case {
        const char* path;
        std::optional<std::string> expected;
    };
    // The match ignores case, but the answer is spelled as in the bundle: asking for "HOME.KELDA"
    // gives "Home". A scene that the bundle lacks gives an empty answer, not silence.
    const Case CASES[] = {
        {"Assets/Scenes/V2/Home.kelda", "Home"},
        {"assets/scenes/v2/HOME.KELDA", "Home"},
        {"Assets/Scenes/V2/Ride.kelda", std::nullopt},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.path);
        // The outer optional says whether the callback ran, the inner one whether the scene was
        // found. A single optional could not tell a missing scene from a pending one.
        std::optional<std::optional<std::string>> answer;
        loader.LoadScene(
            "Scenes/V2/Home_scene", c.path,
            [&](std::optional<std::string> scene, LoadTaskHandle task) {
                EXPECT_FALSE(task) << "auto-released";
                answer = std::move(scene);
            },
            true);
        ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }, 1s));
        EXPECT_EQ(*answer, c.expected);
    }
    EXPECT_FALSE(LoadNow<TextAsset>("Scenes/V2/Home_scene", "Assets/Scenes/V2/Home.kelda"))
        << "a scene bundle gives scene names only";
}

TEST_F(ResourcesLoaderLoadTest, AllAssetsAndDictionaryLoadsAnswerEveryAssetOfTheType) {
    ResourcesLoader& loader = StartLoader();
    std::optional<std::vector<std::shared_ptr<const Sprite>>> all;
    // A separate flag, because an empty optional is itself a possible answer and can't mark
    // completion.
    bool isAllDone = false;
    loader.LoadAllAssets<Sprite>(
        "Textures/Configs/Icons",
        [&](std::optional<std::vector<std::shared_ptr<const Sprite>>> sprites, LoadTaskHandle) {
            all = std::move(sprites);
            isAllDone = true;
        },
        true);
    ASSERT_TRUE(StepUntil([&] { return isAllDone; }, 1s));
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0]->name, "manhead");
    EXPECT_EQ((*all)[1]->name, "womanhead");

    std::vector<std::pair<std::string, std::shared_ptr<const Sprite>>> byPath;
    bool isDictDone = false;
    // The callback's parameter type picks the form of the answer: pairs of path and asset here, a
    // plain vector of assets in the array test, for the same kind of request.
    kept.push_back(loader.LoadAsset<Sprite>(
        ResourcesLoader::BundlePaths{{ICONS, WOMANHEAD}, {ICONS, "Assets/Textures/Configs/Icons/none.png"}},
        [&](std::vector<std::pair<std::string, std::shared_ptr<const Sprite>>> assets, LoadTaskHandle) {
            byPath = std::move(assets);
            isDictDone = true;
        },
        false));
    ASSERT_TRUE(StepUntil([&] { return isDictDone; }, 1s));
    ASSERT_EQ(byPath.size(), 2u);
    EXPECT_EQ(byPath[0].first, WOMANHEAD);
    EXPECT_TRUE(byPath[0].second);
    EXPECT_EQ(byPath[1].first, "Assets/Textures/Configs/Icons/none.png");
    // An unknown path keeps its place and its key with a null asset, so the caller sees which one
    // failed.
    EXPECT_FALSE(byPath[1].second);
}

} // namespace
