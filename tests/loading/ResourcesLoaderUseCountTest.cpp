/*
 * These tests step the resource loader frame by frame and watch how many uses each asset bundle
 * has. A request makes an entry in loadingResource, which moves to usingResource once the bundle
 * is open, and the task's callback then runs in a later frame step. Each task holds a use of its
 * bundles until its handle is released or, for an auto-released load, until its callback has
 * returned. An entry whose count reaches zero stays until a frame step unloads it, so the checks
 * distinguish what holds right after a call from what holds after Step. Several tests rely on a
 * speed of one task per frame after StartLoader.
 */
#include <chrono>
#include <stdexcept>

#include "loading/LoaderTest.h"

namespace {

using namespace std::chrono_literals;

class ResourcesLoaderUseCountTest : public LoaderTest {
protected:
    // The bundles have to be there before a test calls StartLoader, which is why they are added in
    // the constructor. The icons bundle has two sprites so that two loads can share one bundle and
    // still take different assets.
    ResourcesLoaderUseCountTest() {
        bundles.Add(ICONS,
                    {{MANHEAD, AssetType::Sprite, PngBytes(4, 4)}, {WOMANHEAD, AssetType::Sprite, PngBytes(2, 2)}});
        for (int i = 0; i < 10; ++i)
            bundles.Add("textures/many/b" + std::to_string(i),
                        {{"Assets/Many/" + std::to_string(i) + ".txt", AssetType::TextAsset, TextBytes("x")}});
    }

    // A kept load that records its answer.
    struct Probe {
        int calls = 0;
        std::shared_ptr<const Sprite> sprite;
        LoadTaskHandle received;
        LoadTaskHandle handle;
    };
    // The callback keeps a reference to the probe, so the probe must stay at the same address
    // until the callback has run or the handle is released. With autoDestroy left false the use
    // stays held after the callback, and the test must release probe.handle to give it back.
    void Start(Probe& probe, const char* path = MANHEAD, bool autoDestroy = false) {
        probe.handle = ResourcesLoader::Instance()->LoadAsset<Sprite>(
            ICONS, path,
            [&probe](std::shared_ptr<const Sprite> sprite, LoadTaskHandle task) {
                ++probe.calls;
                probe.sprite = std::move(sprite);
                probe.received = std::move(task);
            },
            autoDestroy);
    }
    // Answers -1 when the bundle is not in service, which keeps that apart from an entry with
    // count 0 that still waits to be unloaded.
    int Count(const char* name) const { return InService(name) ? InService(name)->count : -1; }
};

// Two tasks for different sprites of one bundle give one entry with count 2. The first release
// takes it to 1, and three more frames change nothing; the second takes it to 0, and the next step
// removes it.
TEST_F(ResourcesLoaderUseCountTest, TwoLoadsShareOneEntryThatUnloadsOnlyAfterBothAreReleased) {
    ResourcesLoader& loader = StartLoader();
    Probe first, second;
    Start(first, MANHEAD);
    Start(second, WOMANHEAD);
    ASSERT_TRUE(StepUntil([&] { return first.calls == 1 && second.calls == 1; }, 1s));
    EXPECT_EQ(Count(ICONS), 2);
    EXPECT_EQ(first.received, first.handle) << "a kept load hands its handle over";

    ResourcesLoader::UnloadAsset(first.handle);
    Step(3);
    EXPECT_EQ(Count(ICONS), 1) << "still in service for the second holder";
    ResourcesLoader::UnloadAsset(second.handle);
    EXPECT_TRUE(InService(ICONS)) << "unloading waits for the frame step";
    Step();
    EXPECT_FALSE(InService(ICONS)) << "the first frame step after the last release";
    EXPECT_EQ(loader.Bundles().loadingResource.Size(), 0u);
}

// The callback takes its use back only on return, so the count is still 1 inside it. The handle
// that LoadAsset returned stays with the test, and releasing it afterwards must not take a second
// use away.
TEST_F(ResourcesLoaderUseCountTest, AnAutoReleasedLoadReturnsItsUseAfterTheCallbackAndItsAssetsGoWithTheBundle) {
    StartLoader();
    std::weak_ptr<const Sprite> watched;
    bool isCalled = false;
    LoadTaskHandle received;
    LoadTaskHandle handle = ResourcesLoader::Instance()->LoadAsset<Sprite>(
        ICONS, MANHEAD,
        [&](std::shared_ptr<const Sprite> sprite, LoadTaskHandle task) {
            // A weak pointer, so that the test does not itself keep the sprite alive and can see
            // it go with its bundle.
            watched = sprite;
            received = std::move(task);
            isCalled = true;
            EXPECT_EQ(Count(ICONS), 1) << "the use is held during the callback";
        },
        true);
    ASSERT_TRUE(StepUntil([&] { return isCalled; }, 1s));
    EXPECT_FALSE(received) << "an auto-released callback gets no handle";
    // Two states are right here: the entry is already unloaded, or it is still in service with
    // count 0 and waits for a later step.
    EXPECT_FALSE(InService(ICONS) && Count(ICONS) > 0);
    EXPECT_TRUE(StepUntil([&] { return !InService(ICONS); }, 1s));
    EXPECT_TRUE(watched.expired()) << "assets taken from an unloaded bundle are gone with it";

    ResourcesLoader::UnloadAsset(handle); // its callback ran already: nothing more to return
    ResourcesLoader::UnloadAsset(handle);
    EXPECT_FALSE(InService(ICONS));
}

// Both loads are held, so the count starts at 2. The first release makes it 1; if the repeated
// release or the empty handle were counted too, the bundle would lose the use that the second
// probe still holds.
TEST_F(ResourcesLoaderUseCountTest, ReleasingAHandleTwiceChangesNothing) {
    StartLoader();
    Probe first, second;
    Start(first);
    Start(second);
    ASSERT_TRUE(StepUntil([&] { return second.calls == 1; }, 1s));
    ResourcesLoader::UnloadAsset(first.handle);
    ResourcesLoader::UnloadAsset(first.handle);
    ResourcesLoader::UnloadAsset(LoadTaskHandle());
    EXPECT_EQ(Count(ICONS), 1);
}

TEST_F(ResourcesLoaderUseCountTest, AReleasedTaskNeverCallsBackAndLetsItsBundlesGo) {
    // The number of frames decides how far the load gets before it is released: with 0 no frame
    // step has run yet, with 1 the task is caught one step later, still before its callback.
    struct Case {
        const char* when;
        int framesBeforeRelease;
    };
    const Case CASES[] = {
        {"while its bundle is still being opened", 0},
        {"after its bundle arrived, before its step", 1},
    };
    ResourcesLoader& loader = StartLoader();
    // Both cases use the same loader. The checks at the end of a round also make sure that the
    // next round starts with no entry for the icons, so that its bundle is opened anew.
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.when);
        Probe probe;
        Start(probe);
        Step(c.framesBeforeRelease);
        ResourcesLoader::UnloadAsset(probe.handle);
        // The task leaves the count inside the release call itself, before any further frame; only
        // the bundle needs steps to go away.
        EXPECT_EQ(loader.LoadingCount(), 0);
        Step(5);
        EXPECT_EQ(probe.calls, 0) << "its holder is gone";
        EXPECT_FALSE(InService(ICONS));
        EXPECT_EQ(loader.Bundles().loadingResource.Size(), 0u);
    }
}

// A new request must not revive an entry that is already due for unloading. It gets its own entry
// in loadingResource, and the file is opened again only once the old entry has left usingResource.
TEST_F(ResourcesLoaderUseCountTest, ARequestForABundleWaitingToUnloadOpensTheFileAfreshAfterTheOldEntryIsGone) {
    ResourcesLoader& loader = StartLoader();
    // Ten bundles become unused in the same frame; the icons come last in service order.
    std::vector<LoadTaskHandle> many;
    for (int i = 0; i < 10; ++i)
        many.push_back(loader.LoadAsset<TextAsset>("textures/many/b" + std::to_string(i), ""));
    Probe old;
    Start(old);
    // Full speed gets the eleven loads done quickly. Speed 1 afterwards slows the unloading down,
    // so that the old icons entry is still waiting after the five steps below.
    loader.SetSpeed(ResourcesLoader::MAX_SPEED);
    ASSERT_TRUE(StepUntil([&] { return old.calls == 1; }, 1s));
    loader.SetSpeed(1);
    ResourcesLoader::UnloadAsset(many);
    ResourcesLoader::UnloadAsset(old.handle);
    // The pointer is kept to compare entries by identity: both have the same bundle name, so only
    // the address tells old from fresh. It may be read only while the old entry is still in
    // service.
    const AssetReference* oldEntry = InService(ICONS);
    ASSERT_TRUE(oldEntry && oldEntry->NeedUnload());

    Probe fresh;
    Start(fresh);
    const AssetReference* freshEntry = loader.Bundles().loadingResource.Find(ICONS);
    ASSERT_TRUE(freshEntry);
    EXPECT_NE(freshEntry, oldEntry);
    EXPECT_EQ(freshEntry->count, 1);
    EXPECT_EQ(oldEntry->count, 0);

    Step(5);
    EXPECT_TRUE(loader.Bundles().loadingResource.Contains(ICONS)) << "opening waits behind the old entry";
    EXPECT_EQ(fresh.calls, 0);
    ASSERT_TRUE(StepUntil([&] { return fresh.calls == 1; }, 2s));
    EXPECT_TRUE(fresh.sprite);
    // The entry made at the request is the very object that ends up in service; it moves between
    // the two collections and is not made again.
    EXPECT_EQ(InService(ICONS), freshEntry);
}

TEST_F(ResourcesLoaderUseCountTest, TheSpeedBoundsTheTasksRunEachFrame) {
    ResourcesLoader& loader = StartLoader();
    // This load keeps the icons in service, so the ten tasks below wait for no file and only the
    // speed limits how many run in a frame.
    Probe hold;
    Start(hold);
    ASSERT_TRUE(StepUntil([&] { return hold.calls == 1; }, 1s));

    // The vector gets its full size at once because each callback refers to its probe by address;
    // growing it after Start would move the probes.
    std::vector<Probe> probes(10);
    for (Probe& probe : probes)
        Start(probe);
    EXPECT_EQ(loader.LoadingCount(), 10);
    for (int frame = 1; frame <= 10; ++frame) {
        Step();
        // One task ends per frame at this speed: 9 are left after the first step and 0 after the
        // tenth.
        EXPECT_EQ(loader.LoadingCount(), 10 - frame);
    }
    for (Probe& probe : probes)
        EXPECT_EQ(probe.calls, 1);

    struct Case {
        std::int64_t asked;
        std::int32_t expected;
    };
    // Values below 1 become 1 and values above the limit become MAX_SPEED. The last case is 2 to
    // the power 40, whose lower 32 bits are all zero, so the limit must be applied before the
    // value is narrowed to 32 bits; otherwise it would end up as 1.
    for (const Case& c :
         {Case{0, 1}, Case{-5, 1}, Case{5, 5}, Case{std::int64_t{1} << 40, ResourcesLoader::MAX_SPEED}}) {
        SCOPED_TRACE(c.asked);
        loader.SetSpeed(c.asked);
        EXPECT_EQ(loader.speed(), c.expected);
    }
}

// FindAsset answers from what has already been taken out of a bundle in service. LoadAssetFromPath
// takes an asset at once and makes it findable, but leaves the count at the 1 that the probe
// holds.
TEST_F(ResourcesLoaderUseCountTest, FindAssetAnswersOnlyWhatATaskTookAndLoadAssetFromPathTakesNoUse) {
    ResourcesLoader& loader = StartLoader();
    EXPECT_FALSE(loader.FindAsset<Sprite>(ICONS, MANHEAD)) << "never opens a bundle";
    EXPECT_EQ(loader.Bundles().loadingResource.Size(), 0u);

    Probe probe;
    Start(probe);
    ASSERT_TRUE(StepUntil([&] { return probe.calls == 1; }, 1s));
    EXPECT_EQ(loader.FindAsset<Sprite>("Textures/Configs/Icons", MANHEAD), probe.sprite);
    EXPECT_FALSE(loader.FindAsset<Sprite>(ICONS, WOMANHEAD)) << "not taken yet";

    std::shared_ptr<const Sprite> taken = loader.LoadAssetFromPath<Sprite>(ICONS, WOMANHEAD);
    ASSERT_TRUE(taken);
    EXPECT_EQ(loader.FindAsset<Sprite>(ICONS, WOMANHEAD), taken);
    EXPECT_EQ(Count(ICONS), 1);
}

// The exception must not leave the frame step. It is logged once, and the use still goes back as
// after a normal return, so the bundle is unloaded.
TEST_F(ResourcesLoaderUseCountTest, AFailingCallbackIsLoggedAndItsUsesStillReturn) {
    ResourcesLoader& loader = StartLoader();
    LoadTaskHandle handle = loader.LoadAsset<Sprite>(
        ICONS, MANHEAD,
        [](std::shared_ptr<const Sprite>, LoadTaskHandle) { throw std::runtime_error("broken holder"); }, true);
    ASSERT_TRUE(StepUntil([&] { return log.CountContaining("broken holder") == 1; }, 1s));
    EXPECT_TRUE(StepUntil([&] { return !InService(ICONS); }, 1s));
}

// Three kinds of work are open when the manifest goes: a finished load that still holds its use, a
// load of two bundles, and a task whose callback has not run. All are dropped inside the call,
// which also calls the finish callback before it returns.
TEST_F(ResourcesLoaderUseCountTest, UninitManifestReleasesEveryTaskAndBundle) {
    ResourcesLoader& loader = StartLoader();
    Probe done, waiting;
    Start(done);
    ASSERT_TRUE(StepUntil([&] { return done.calls == 1; }, 1s));
    LoadTaskHandle many = loader.LoadAsset<TextAsset>(std::vector<std::string>{"textures/many/b1", "textures/many/b2"});
    Start(waiting);

    bool isFinished = false;
    loader.UninitManifest([&] { isFinished = true; });
    EXPECT_TRUE(isFinished);
    EXPECT_TRUE(log.Contains("UninitManifest"));
    EXPECT_TRUE(log.Contains("UnloadUnusedAssets"));
    EXPECT_FALSE(loader.HasManifest());
    EXPECT_EQ(loader.Bundles().usingResource.Size(), 0u);
    EXPECT_EQ(loader.Bundles().loadingResource.Size(), 0u);
    EXPECT_EQ(loader.LoadingCount(), 0);
    Step(3);
    EXPECT_EQ(waiting.calls, 0);
    ResourcesLoader::UnloadAsset(done.handle); // harmless after everything was released

    loader.InitManifest();
    EXPECT_TRUE(loader.HasManifest());
}

// These loads have no callback and only hold bundles. The second bundle is in both requests and so
// counts 2, the others 1. Names are matched without regard to case: "Textures/Many/B1" is counted
// under "textures/many/b1".
TEST_F(ResourcesLoaderUseCountTest, HoldingFormsKeepTheirBundlesUntilReleased) {
    ResourcesLoader& loader = StartLoader();
    LoadTaskHandle byNames =
        loader.LoadAsset<TextAsset>(std::vector<std::string>{"Textures/Many/B1", "textures/many/b2"});
    LoadTaskHandle byMap = loader.LoadAsset<TextAsset>(
        std::map<std::string, std::string>{{"textures/many/b2", "Assets/Many/2.txt"}, {"textures/many/b3", ""}});
    Step(5);
    EXPECT_EQ(Count("textures/many/b1"), 1);
    EXPECT_EQ(Count("textures/many/b2"), 2);
    EXPECT_EQ(Count("textures/many/b3"), 1);
    ResourcesLoader::UnloadAsset(std::vector<LoadTaskHandle>{byNames, byMap});
    Step(3);
    EXPECT_EQ(loader.Bundles().usingResource.Size(), 0u);
}

} // namespace
