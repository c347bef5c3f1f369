/*
 * Sets up a whole screen environment in the constructor and takes it down in the destructor.
 * Packed assets are built once per list of extra folders and shared by the process, while each
 * test works on its own copy. Open asks the view root for a screen and steps frames until the
 * answer comes; the taps, typing and text reads find an open screen by name among the root's
 * children and hand it to UiHarness.
 */
#include "support/ScreenTest.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "base/RestartNotice.h"
#include "bundler/Bundler.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/log/Trace.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "shell/Startup.h"

namespace {

// Packs assets/ with the extra folders laid over it once per process and set of folders; each
// test copies the result into its own data folder.
const std::filesystem::path& PackedAssets(const std::vector<std::filesystem::path>& extraAssets) {
    // The key joins the folder paths in order, one per line. Order counts, since a later folder
    // overwrites the files of an earlier one: {a, b} and {b, a} are packed apart. The static map
    // keeps the folders until the process ends.
    static std::map<std::string, std::unique_ptr<TempDir>> packed;
    std::string key;
    for (const std::filesystem::path& extra : extraAssets)
        key += extra.string() + "\n";
    std::unique_ptr<TempDir>& folder = packed[key];
    if (folder)
        return folder->Path();
    folder = std::make_unique<TempDir>();
    // Without overwrite_existing, a file that an extra folder shares with assets/ would end the
    // copy with an error instead of replacing the earlier one.
    const auto options = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    std::error_code error;
    std::filesystem::copy(CYCLEGAME_ASSETS_DIR, *folder / "assets", options, error);
    EXPECT_FALSE(error) << "assets not copied from " << CYCLEGAME_ASSETS_DIR << ": " << error.message();
    for (const std::filesystem::path& extra : extraAssets) {
        std::filesystem::copy(extra, *folder / "assets", options, error);
        EXPECT_FALSE(error) << "assets not copied from " << extra << ": " << error.message();
    }
    Result<BundlerReport> report = Bundler::Run({*folder / "assets", *folder / "AssetBundles"});
    EXPECT_TRUE(report) << (report ? "" : report.error().message);
    return folder->Path();
}

} // namespace

ScreenTest::ScreenTest(const std::vector<std::filesystem::path>& extraAssets) {
    DataFolder::Set(data.Path());
    Settings::Reload();
    Screen::SetSize(1920, 1080);
    // The sink captures this fixture, so the destructor has to take it out before traceLines is
    // gone.
    Trace::SetSink([this](const std::string& line) { traceLines.push_back(line); });
    const std::filesystem::path& packed = PackedAssets(extraAssets);
    std::error_code error;
    // Brings assets/ and the packed bundles into the data folder, so it comes before the assets
    // folder is set and the loaders start.
    std::filesystem::copy(packed, data.Path(), std::filesystem::copy_options::recursive, error);
    EXPECT_FALSE(error) << "packed assets not copied: " << error.message();
    DataFolder::SetAssets(data / "assets");
    ResourceManager::Initialize().LoadBuiltInTemplates();
    ResourcesLoader::Initialize().InitManifest();
    Startup::RegisterScripts();
    GameObject::Create("UIRoot").AddComponent<UIViewRoot>();
}

ScreenTest::~ScreenTest() {
    // The members and the base class still exist here, so what the notice sets off, at once or in
    // the next frame, still finds the data folder and the trace sink.
    RestartNotice().Raise();
    Step();
    RestartNotice().Clear();
    EventSystem::Reset();
    Trace::SetSink(nullptr);
    Settings::Reload();
}

GameObject* ScreenTest::Open(const std::string& branch, const std::string& name, int index, bool reuse) {
    // A null answer is an answer too: the flag tells a screen that could not be made, which ends
    // the wait, from one not answered yet, which fails after two seconds.
    bool isAnswered = false;
    GameObject* opened = nullptr;
    root().LoadView(
        branch, name,
        [&](GameObject* object) {
            isAnswered = true;
            opened = object;
        },
        index, reuse);
    EXPECT_TRUE(StepUntil([&] { return isAnswered; }, std::chrono::seconds(2)))
        << branch << "/" << name << " never answered";
    return opened;
}

GameObject* ScreenTest::Screen(const std::string& name) const {
    UIViewRoot* live = UIViewRoot::Instance();
    if (!live)
        return nullptr;
    std::vector<GameObject*> children = live->gameObject().Children();
    // Walks from the last child, the top-most, down. Of two open screens with one name the upper
    // is returned, unless it is being destroyed; then the lower one is.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->name() == name && !(*it)->IsDestroying())
            return *it;
    return nullptr;
}

std::vector<std::string> ScreenTest::ScreenNames() const {
    std::vector<std::string> names;
    if (UIViewRoot* live = UIViewRoot::Instance())
        for (GameObject* child : live->gameObject().Children())
            if (!child->IsDestroying())
                names.push_back(child->name());
    return names;
}

testing::AssertionResult ScreenTest::Tap(const std::string& screen, const std::string& path) {
    GameObject* view = Screen(screen);
    if (!view)
        return testing::AssertionFailure() << "no open screen " << screen;
    return UiHarness::Tap(*view, path);
}

testing::AssertionResult ScreenTest::CanTap(const std::string& screen, const std::string& path) {
    GameObject* view = Screen(screen);
    if (!view)
        return testing::AssertionFailure() << "no open screen " << screen;
    return UiHarness::CanTap(*view, path);
}

testing::AssertionResult ScreenTest::Type(const std::string& screen, const std::string& path, const std::string& text) {
    GameObject* view = Screen(screen);
    if (!view)
        return testing::AssertionFailure() << "no open screen " << screen;
    return UiHarness::Type(*view, path, text);
}

// A missing screen gives an empty string, so an empty result alone does not show that the screen
// is open.
std::string ScreenTest::TextOf(const std::string& screen, const std::string& path) {
    GameObject* view = Screen(screen);
    return view ? UiHarness::TextOf(*view, path) : std::string();
}

bool ScreenTest::IsShown(const std::string& screen, const std::string& path) {
    GameObject* view = Screen(screen);
    return view && UiHarness::IsShown(*view, path);
}

bool ScreenTest::Traced(const std::string& line) const {
    return std::find(traceLines.begin(), traceLines.end(), line) != traceLines.end();
}
