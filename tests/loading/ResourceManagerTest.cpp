/*
 * Checks how ResourceManager builds its paths and URLs, reads the digest list, brings bundles and
 * videos to the local folder and answers view templates. Digest entries are the common thread: one
 * names a bundle, gives its size and MD5, and decides whether the local copy already matches or
 * has to be fetched. Downloads report pairs of bytes and value through a callback, with VERIFIED
 * as the last value once the copy matches. Tests that need a transfer or a bundle step the engine
 * until the expected state is reached.
 */
#include <filesystem>
#include <fstream>
#include <limits>

#include "loading/BundleServerTest.h"
#include "loading/ResourcesLoader.h"
#include "platform/codec/Md5.h"
#include "platform/core/Clocks.h"
#include "platform/store/DataFolder.h"

namespace {

namespace fs = std::filesystem;

class ResourceManagerTest : public BundleServerTest {
protected:
    // Only the file is filled in, which is enough for building a path or URL; size and digest keep
    // their defaults.
    static ResourceManager::MD5Data Manifest() {
        ResourceManager::MD5Data entry;
        entry.file = "/Android";
        return entry;
    }
    // Takes the entry from the server's own list, so size and digest belong to the file that is
    // really served. An empty entry comes back if the list lacks the icons bundle.
    ResourceManager::MD5Data IconsEntry() const {
        for (const nlohmann::json& entry : RemoteList()) {
            if (entry.at("file") == ICONS_FILE)
                return {entry.at("file"), entry.at("size"), entry.at("md5"), entry.at("bytes")};
        }
        return {};
    }
};

TEST_F(ResourceManagerTest, TheVersionPicksTheRemoteFolderButNotTheLocalOne) {
    ResourceManager& facade = *manager;
    // The root is given with a trailing slash here and without one further down; the slash is
    // dropped, so joined URLs never get two.
    facade.Select("http://res.example:8080/", "3.2.2");
    EXPECT_EQ(facade.ResourceRoot(), "http://res.example:8080");
    EXPECT_EQ(facade.ResourceBranch(), "3.2.2wexo");
    EXPECT_EQ(facade.DigestListURL(), "http://res.example:8080/3.2.2wexo/AssetBundles/Android/md5.json");
    // "Android" appears twice because the first is the platform folder and the second is the
    // manifest's own file, "/Android".
    EXPECT_EQ(facade.RemoteBundleURL(Manifest()), "http://res.example:8080/3.2.2wexo/AssetBundles/Android/Android");
    // Videos lie directly under the root, without the version branch, so all versions share them.
    EXPECT_EQ(facade.MovieURL("ride.mp4"), "http://res.example:8080/video/ride.mp4");
    const fs::path local = ResourceManager::AssetPath();
    EXPECT_EQ(local, data.Path() / "AssetBundles");
    facade.Select("http://res.example:8080", "3.3.0");
    EXPECT_EQ(facade.ResourceBranch(), "3.3.0wexo");
    EXPECT_EQ(ResourceManager::AssetPath(), local);
    EXPECT_EQ(ResourceManager::LocalBundlePath(Manifest()).value(), local / "Android");
}

TEST_F(ResourceManagerTest, TheDigestListKeepsOnlySafeWellFormedEntries) {
    const std::string digest(32, 'a');
    // Six entries go in and three come out. The path with "..", the second entry for the icons
    // bundle and the three-character digest are each refused with a log line. An unknown field
    // such as "extra" does no harm, and an absent size is read as 0 instead of costing the entry
    // its place.
    const std::string text =
        nlohmann::json::array({
                                  {{"file", "/textures/configs/icons"}, {"size", 10}, {"md5", digest}, {"bytes", 10}},
                                  {{"file", "/Android"}, {"size", 5}, {"md5", std::string(32, 'B')}, {"extra", true}},
                                  {{"file", "/../escape"}, {"size", 1}, {"md5", digest}},
                                  {{"file", "/textures/configs/icons"}, {"size", 10}, {"md5", digest}},
                                  {{"file", "/short"}, {"size", 1}, {"md5", "abc"}},
                                  {{"file", "/absent/size"}, {"md5", digest}},
                              })
            .dump();
    Result<std::vector<ResourceManager::MD5Data>> list = ResourceManager::ParseDigestList(text);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].file, "/textures/configs/icons");
    EXPECT_EQ((*list)[0].size, 10u);
    EXPECT_EQ((*list)[1].file, "/Android");
    EXPECT_EQ((*list)[1].md5, std::string(32, 'b')) << "capitals are compared with case ignored";
    EXPECT_EQ((*list)[2].file, "/absent/size");
    EXPECT_EQ((*list)[2].size, 0u);
    EXPECT_EQ(log.CountContaining("refused"), 3);

    // Here the whole list fails, not just one entry: the text is no JSON array, or an element is
    // no object, or a field has the wrong type or a negative size.
    for (const char* bad : {"", "{}", "[1]", "[{\"file\": 5}]", "[{\"file\": \"/a\", \"size\": -1}]", "null"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ResourceManager::ParseDigestList(bad));
    }
}

TEST_F(ResourceManagerTest, AnEntryDeclaringMoreBytesThanABundleMayHaveIsRefused) {
    const std::string digest(32, 'a');
    const std::uint64_t LARGEST = ResourceManager::MAX_BUNDLE_BYTES;
    // One byte over the limit tests the boundary. The other two catch arithmetic slips: 2^63 turns
    // negative in a signed 64-bit integer, and the largest value wraps to 0 when 1 is added.
    const std::uint64_t sizes[] = {LARGEST + 1, std::uint64_t{1} << 63, std::numeric_limits<std::uint64_t>::max()};
    for (const std::uint64_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string text = nlohmann::json::array({
                                                           {{"file", "/huge"}, {"size", size}, {"md5", digest}},
                                                           {{"file", "/largest"}, {"size", LARGEST}, {"md5", digest}},
                                                       })
                                     .dump();
        // The log is shared by all rounds of the loop, so each round counts only its own increase.
        const int refusedBefore = log.CountContaining("refused");
        Result<std::vector<ResourceManager::MD5Data>> list = ResourceManager::ParseDigestList(text);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ((*list)[0].file, "/largest");
        EXPECT_EQ(log.CountContaining("refused"), refusedBefore + 1);
    }
}

TEST_F(ResourceManagerTest, ABundleThatAlreadyMatchesIsReportedVerifiedOnceWithoutATransfer) {
    const ResourceManager::MD5Data entry = IconsEntry();
    fs::create_directories(LocalFolder() / "textures/configs");
    fs::copy_file(RemoteFolder() / "textures/configs/icons", LocalFolder() / "textures/configs/icons");
    std::vector<std::pair<std::uint64_t, float>> reports;
    manager->DownloadResoure(entry, [&](std::uint64_t bytes, float value) { reports.emplace_back(bytes, value); });
    // Steps on well past the first report, so that a second report or a late transfer would show
    // up in the counts below.
    PumpFor(std::chrono::seconds(1));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(entry.size, ResourceManager::VERIFIED));
    EXPECT_EQ(Fetched(ICONS_FILE), 0u);
    EXPECT_TRUE(ResourceManager::CheckResource(entry));
}

TEST_F(ResourceManagerTest, AMissingBundleIsDownloadedThenVerified) {
    const ResourceManager::MD5Data entry = IconsEntry();
    std::vector<std::pair<std::uint64_t, float>> reports;
    manager->DownloadResoure(entry, [&](std::uint64_t bytes, float value) { reports.emplace_back(bytes, value); });
    ASSERT_TRUE(RunUntil([&] { return !reports.empty() && reports.back().second == ResourceManager::VERIFIED; }));
    EXPECT_EQ(reports.front(), std::make_pair(std::uint64_t{0}, 0.0f));
    // The end of the transfer and the verification are separate reports: first the full size with
    // 1.0, then the same size with VERIFIED. A caller must not take 1.0 as proof that the file is
    // good.
    EXPECT_EQ(reports[reports.size() - 2], std::make_pair(entry.size, 1.0f)) << "the transfer's end";
    EXPECT_EQ(reports.back(), std::make_pair(entry.size, ResourceManager::VERIFIED));
    EXPECT_EQ(Fetched(ICONS_FILE), 1u);
}

TEST_F(ResourceManagerTest, CheckModifyComparesTheLastWriteTime) {
    const ResourceManager::MD5Data entry = IconsEntry();
    EXPECT_FALSE(ResourceManager::CheckModify(entry, 0)) << "no local copy";
    fs::create_directories(LocalFolder() / "textures/configs");
    fs::copy_file(RemoteFolder() / "textures/configs/icons", LocalFolder() / "textures/configs/icons");
    const auto written = fs::last_write_time(LocalFolder() / "textures/configs/icons");
    // Turns the file time into ticks of 100 ns, counted from the epoch that UNIX_EPOCH_TICKS is an
    // offset to. The file clock may have its own epoch, hence to_sys first. A file written one
    // second after the Unix epoch has 1,000,000,000 ns, which is 10,000,000 ticks on top of the
    // offset.
    const std::int64_t ticks =
        Clocks::UNIX_EPOCH_TICKS + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::file_clock::to_sys(written).time_since_epoch())
                                           .count() /
                                       100;
    EXPECT_TRUE(ResourceManager::CheckModify(entry, ticks));
    // A stamp just one tick later, 100 ns, already counts as a different file.
    EXPECT_FALSE(ResourceManager::CheckModify(entry, ticks + 1));
}

TEST_F(ResourceManagerTest, BuiltInTemplatesAnswerUntilPreLoadBringsTheBundleVersions) {
    auto builtIn =
        std::make_shared<const ViewTemplateAsset>(ViewTemplateAsset{"built-in", "ConfirmUI", R"({"builtIn":true})"});
    manager->SetBuiltInTemplate("ConfirmUI", builtIn);
    ResourceManager::Template answered;
    // No loader exists yet, so the built-in template is passed to the callback inside the call.
    // There is nothing to hold in that case, so both the returned handle and the one given to the
    // callback are null.
    LoadTaskHandle handle =
        manager->LoadPrefab("LobbyUI", "ConfirmUI", [&](ResourceManager::Template asset, LoadTaskHandle task) {
            answered = std::move(asset);
            EXPECT_FALSE(task);
        });
    EXPECT_EQ(answered, builtIn) << "at once";
    EXPECT_FALSE(handle);
    EXPECT_EQ(manager->LoadPrefab("LobbyUI", "ConfirmUI"), builtIn);

    // The bundles have to be installed before the loader is made, because it looks for its
    // manifest at that moment.
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    ResourcesLoader::Initialize();
    std::vector<bool> reports;
    manager->PreLoad([&](bool isReady) { reports.push_back(isReady); });
    EXPECT_EQ(reports, std::vector<bool>{false});
    ASSERT_TRUE(RunUntil([&] { return manager->Ready(); }));
    // The first false came inside PreLoad; the second false and the final true arrived while
    // stepping.
    EXPECT_EQ(reports, (std::vector<bool>{false, false, true}));
    // The same request as before now gets the bundle's version, which its path shows; the built-in
    // one had the path "built-in".
    ResourceManager::Template fromBundle = manager->LoadPrefab("LobbyUI", "ConfirmUI");
    ASSERT_TRUE(fromBundle);
    EXPECT_EQ(fromBundle->path, "Assets/Prefabs/LobbyUI/ConfirmUI.prefab");
    EXPECT_EQ(manager->LoadPrefab("LobbyUI", "LoadPanel")->Root().at("name"), "LoadPanel");
}

TEST_F(ResourceManagerTest, BuiltInTemplatesAreReadFromTheAssetsFolder) {
    TempDir readOnly;
    readOnly.Write("Prefabs/LobbyUI/LoadUI.prefab", R"({"name": "LoadUI"})");
    readOnly.Write("Prefabs/LobbyUI/GrantUI.prefab", "not json");
    // Has to precede LoadBuiltInTemplates, which reads from whatever assets folder is set when it
    // runs.
    DataFolder::SetAssets(readOnly.Path());
    manager->LoadBuiltInTemplates();
    ASSERT_TRUE(manager->BuiltInTemplate("LoadUI"));
    EXPECT_EQ(manager->BuiltInTemplate("LoadUI")->Root().at("name"), "LoadUI");
    EXPECT_FALSE(manager->BuiltInTemplate("GrantUI"));
    EXPECT_EQ(log.CountContaining("built-in view template"), 3) << "one refused, two missing";
}

TEST_F(ResourceManagerTest, CourseVideosArePlayedFromTheCacheWhenTheyAreThere) {
    // An empty name means no video: it gives an empty address, is never ready and further down has
    // size 0.
    EXPECT_EQ(manager->LoadMovie(""), "");
    EXPECT_FALSE(manager->IsMovieReady(""));
    EXPECT_EQ(manager->LoadMovie("ride.mp4"), server->ResourceRoot() + "/video/ride.mp4");
    EXPECT_FALSE(manager->IsMovieReady("ride.mp4"));
    EXPECT_TRUE(log.Contains("LoadMovie: ride.mp4"));

    resources.Write("video/ride.mp4", std::string(1234, 'v'));
    // Stays empty until the callback runs, so an answer of 0 can be told from no answer yet.
    std::optional<double> size;
    manager->MovieInfo("ride.mp4", [&](ByteSize answer) { size = answer.Value(); });
    ASSERT_TRUE(RunUntil([&] { return size.has_value(); }));
    EXPECT_EQ(*size, 1234.0) << "what the server reports";

    std::optional<fs::path> local = manager->LocalMoviePath("ride.mp4");
    ASSERT_TRUE(local);
    fs::create_directories(local->parent_path());
    // The temporary stream closes at the end of this statement, so the six bytes are on disk
    // before the next check. Six differs from the server's 1234, which shows later where the size
    // came from.
    std::ofstream(*local) << "cached";
    EXPECT_TRUE(manager->IsMovieReady("ride.mp4"));
    EXPECT_EQ(manager->LoadMovie("ride.mp4"), local->string());
    size.reset();
    manager->MovieInfo("ride.mp4", [&](ByteSize answer) { size = answer.Value(); });
    ASSERT_TRUE(RunUntil([&] { return size.has_value(); }));
    EXPECT_EQ(*size, 6.0) << "the local copy's length";

    size.reset();
    manager->MovieInfo("", [&](ByteSize answer) { size = answer.Value(); });
    // Checked without a step in between: for an empty name the answer comes inside the call.
    EXPECT_EQ(size, 0.0);
}

} // namespace
