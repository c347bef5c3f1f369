#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "loading/BundleCheck.h"
#include "loading/BundleCheckView.h"
#include "loading/ResourceManager.h"
#include "platform/net/NetEngineTest.h"
#include "support/LogCapture.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "transport/HttpUtility.h"

// What the check showed and asked, as the rider would have seen it. Its loading view finishes
// when it shows 100 %, as the start-up loading view does.
class RecordingCheckView final : public BundleCheckView {
public:
    struct Shared {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
        std::vector<std::string> formats;
        std::optional<bool> canQuit;
        struct Dialog {
            std::string message, left, right;
            std::function<void()> onLeft, onRight;
        };
        std::vector<Dialog> dialogs;
        bool isQuit = false;
        std::function<void()> finished;
        bool isFinished = false;

        // Taps a button of the last dialog, which closes it.
        void Tap(const std::string& button);
        bool HasOpenDialog() const { return isDialogOpen; }
        bool isDialogOpen = false;
    };

    explicit RecordingCheckView(std::shared_ptr<Shared> state) : shared(std::move(state)) {}

    void KeepUntilFinished(std::function<void()> finished) override { shared->finished = std::move(finished); }
    void CanQuit(bool value) override { shared->canQuit = value; }
    void ShowProgress(std::uint64_t count, std::uint64_t total, const std::string& format) override;
    void Confirm(const std::string& message, const std::string& left, std::function<void()> onLeft,
                 const std::string& right, std::function<void()> onRight) override;
    void Quit() override { shared->isQuit = true; }

private:
    std::shared_ptr<Shared> shared;
};

// A stand-in resource server on a free loopback port serving bundles that the bundler built from
// a small assets tree, an HTTP client and a resource facade on a fresh data folder, and a
// restart at the end so that no service outlives the test.
class BundleServerTest : public NetEngineTest {
protected:
    static constexpr std::chrono::seconds WAIT_BOUND{20}; // virtual seconds; bounds only a broken test
    static constexpr const char* ICONS_FILE = "/textures/configs/icons";

    BundleServerTest();
    ~BundleServerTest() override;

    // Builds the bundles of the assets tree into the server's bundle folder.
    void Publish();
    // The server's digest list, to change before a test serves it.
    nlohmann::json RemoteList() const;
    void WriteRemoteList(const nlohmann::json& list);
    std::filesystem::path RemoteFolder() const;
    std::filesystem::path LocalFolder() const { return data.Path() / "AssetBundles"; }
    std::string RemotePath(const std::string& file) const; // the request path of a bundle file
    std::size_t Fetched(const std::string& file) const;    // requests for a bundle file

    // Adds a check to a new object and begins it with the server's list.
    BundleCheck& BeginCheck();
    // Pumps frames (waiting for the hashing worker where it runs) until the predicate holds.
    bool RunUntil(const std::function<bool()>& predicate);
    bool RunUntilInstalled() {
        return RunUntil([this] { return isInstalled; });
    }
    // Every bundle of the list (the server's by default) is in the local folder with its digest.
    bool LocalMatchesRemote() const { return LocalMatches(RemoteList()); }
    bool LocalMatches(const nlohmann::json& list) const;

    TempDir data;
    TempDir resources;
    TempDir assets;
    standin::ManualClock serverClock;
    Standin server{{.resourcesDir = resources.Path(), .clock = &serverClock}};
    HttpUtility* http = nullptr;
    ResourceManager* manager = nullptr;
    std::shared_ptr<RecordingCheckView::Shared> view = std::make_shared<RecordingCheckView::Shared>();
    Ref<BundleCheck> check;
    bool isInstalled = false;
    LogCapture log;
};
