/*
 * Sets up and drives a bundle check against a local server. The fixture writes a small assets
 * tree, bundles it into the folder the server serves, and points the HTTP client and the resource
 * manager at that server. A test may then alter the published digest list, begin a check and pump
 * frames until a condition holds. The recording view keeps what the check showed in state shared
 * with the fixture, and tests answer dialogs through that state.
 */
#include "loading/BundleServerTest.h"

#include <fstream>

#include <gtest/gtest.h>

#include "base/RestartNotice.h"
#include "bundler/Bundler.h"
#include "loading/BundleFolder.h"
#include "platform/android/DeviceInfo.h"
#include "platform/codec/Md5.h"
#include "platform/store/DataFolder.h"

namespace {

std::string AsText(const std::vector<std::byte>& bytes) {
    // The explicit length keeps zero bytes, which PNG data contains; reading up to a terminator
    // would cut the image short.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

void RecordingCheckView::Shared::Tap(const std::string& button) {
    ASSERT_TRUE(isDialogOpen) << "no dialog to tap " << button;
    Dialog& dialog = dialogs.back();
    // Cleared before the callback runs, since the callback may ask the next question and Confirm
    // expects no open dialog.
    isDialogOpen = false;
    if (button == dialog.right && dialog.onRight)
        dialog.onRight();
    else if (!dialog.left.empty() && button == dialog.left && dialog.onLeft)
        dialog.onLeft();
    else
        ADD_FAILURE() << "the dialog has no button " << button;
}

void RecordingCheckView::ShowProgress(std::uint64_t count, std::uint64_t total, const std::string& format) {
    EXPECT_NE(total, 0u) << "never 0/0";
    if (count != total) {
        // Rounding is the risk: 99999999 of 100000000 is below one as a double but becomes exactly
        // 1.0 as a float.
        EXPECT_LT(static_cast<float>(static_cast<double>(count) / static_cast<double>(total)), 1.0f)
            << "a view that divides in floats must not read " << count << "/" << total << " as full";
    }
    shared->progress.emplace_back(count, total);
    shared->formats.push_back(format);
    if (count == total && !shared->isFinished && shared->finished) {
        // Set before the call, so the callback runs once even if full progress is shown again,
        // also from within the callback.
        shared->isFinished = true;
        shared->finished();
    }
}

void RecordingCheckView::Confirm(const std::string& message, const std::string& left, std::function<void()> onLeft,
                                 const std::string& right, std::function<void()> onRight) {
    EXPECT_FALSE(shared->isDialogOpen) << "one dialog at a time";
    shared->dialogs.push_back({message, left, right, std::move(onLeft), std::move(onRight)});
    shared->isDialogOpen = true;
}

BundleServerTest::BundleServerTest() {
    DataFolder::Set(data.Path());
    android::DeviceInfo::Reset();
    assets.Write("Textures/Configs/Icons/bundle.json", "{}");
    assets.Write("Textures/Configs/Icons/manhead.png", AsText(PngBytes(16, 16)));
    assets.Write("Textures/Configs/Icons/womanhead.png", AsText(PngBytes(8, 8)));
    assets.Write("Prefabs/LobbyUI/bundle.json", "{}");
    assets.Write("Prefabs/LobbyUI/LoadPanel.prefab", R"({"name": "LoadPanel", "children": []})");
    assets.Write("Prefabs/LobbyUI/ConfirmUI.prefab", R"({"name": "ConfirmUI", "children": []})");
    assets.Write("Avatar/material/bundle.json", R"({"eachFile": true})");
    assets.Write("Avatar/material/female_01_body.mat", R"({"name": "female_01_body"})");
    assets.Write("Prefabs/Role/bundle.json", R"({"dependencies": ["Avatar/material/female_01_body"]})");
    assets.Write("Prefabs/Role/GameRole.prefab", R"({"name": "GameRole", "children": []})");
    // The bundles are built before the client and the manager are pointed at the server. A failed
    // assertion inside leaves only Publish, so the constructor would still go on.
    Publish();
    http = &HttpUtility::Initialize();
    http->Select(server->GameApiUrl(), server->AccountApiUrl());
    manager = &ResourceManager::Initialize();
    manager->Select(server->ResourceRoot(), "3.2.2");
}

BundleServerTest::~BundleServerTest() {
    // The notice is raised and a frame stepped while the server and the temporary folders still
    // exist, as members are destroyed only after this body.
    RestartNotice().Raise();
    Step();
    android::DeviceInfo::Reset();
}

void BundleServerTest::Publish() {
    Result<BundlerReport> report = Bundler::Run({assets.Path(), RemoteFolder()});
    ASSERT_TRUE(report) << report.error().message;
}

std::filesystem::path BundleServerTest::RemoteFolder() const {
    // Has to agree with RemotePath, which names the same place as a request path below the
    // server's resource folder.
    return resources.Path() / "3.2.2wexo" / "AssetBundles" / "Android";
}

nlohmann::json BundleServerTest::RemoteList() const {
    return nlohmann::json::parse(Files::ReadText(RemoteFolder() / "md5.json").value());
}

void BundleServerTest::WriteRemoteList(const nlohmann::json& list) {
    ASSERT_TRUE(Files::WriteAtomically(RemoteFolder() / "md5.json", list.dump()));
}

std::string BundleServerTest::RemotePath(const std::string& file) const {
    // `file` brings its own leading slash, as in the digest list: "/textures/configs/icons"
    // becomes "/3.2.2wexo/AssetBundles/Android/textures/configs/icons".
    return "/3.2.2wexo/AssetBundles/Android" + file;
}

std::size_t BundleServerTest::Fetched(const std::string& file) const {
    return server->Requests().CountForPath(RemotePath(file));
}

BundleCheck& BundleServerTest::BeginCheck() {
    BundleCheck& added = GameObject::Create("Main").AddComponent<BundleCheck>();
    check = Ref<BundleCheck>(&added);
    // The check owns this view, but its records live in the shared state, so the test can read
    // them whatever becomes of the view.
    added.Begin(std::make_unique<RecordingCheckView>(view), [this] { isInstalled = true; });
    return added;
}

bool BundleServerTest::RunUntil(const std::function<bool()>& predicate) {
    const int frames = static_cast<int>(WAIT_BOUND.count() / FRAME_SECONDS);
    for (int i = 0; i < frames; ++i) {
        if (predicate())
            return true;
        // Hashing takes real time while frames advance virtual time. Without this wait the frames
        // could run out before the worker is done.
        if (check && check->IsHashing())
            check->WaitForHashing(std::chrono::milliseconds(500));
        Pump();
    }
    // The last frame may have met the condition, so it is tested once more.
    return predicate();
}

bool BundleServerTest::LocalMatches(const nlohmann::json& list) const {
    for (const nlohmann::json& entry : list) {
        const std::string file = entry.at("file");
        Result<std::string> digest = Md5::OfFile(LocalFolder() / file.substr(1));
        // A missing or unreadable copy counts as a mismatch. Local files that are not in the list
        // go unnoticed, and an empty list matches.
        if (!digest || *digest != entry.at("md5").get<std::string>())
            return false;
    }
    return true;
}
