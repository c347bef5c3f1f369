#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loading/BundleCheckView.h"
#include "loading/BundleHasher.h"
#include "loading/ResourceManager.h"
#include "platform/android/DeviceInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Task.h"

// The start-up check of the local bundles against the server's digest list: hashes the local
// copies off the main thread, applies the free-space guard, asks before downloading over
// mobile data, downloads what differs with byte progress, and reports once the loading view
// has shown 100 %. Added by the start-up driver to its own object in ViewReady, so it ends
// with the driver; main thread only, except its hashing worker.
class BundleCheck final : public Component {
public:
    static constexpr std::uint64_t MIN_FREE_SPACE = 10 * 1024 * 1024; // bytes
    static constexpr const char* CHECK_FORMAT = "正在检查更新 {0:0.00}%";
    static constexpr const char* DOWNLOAD_FORMAT = "下载资源中：{0}/{1}";
    static constexpr const char* MOBILE_DATA_MESSAGE = "您当前没有使用wifi下载,会耗费{0}流量,是否需要直接下载?";
    static constexpr const char* NO_SPACE_MESSAGE = "磁盘剩余空间不足，请前往清理空间。";
    static constexpr const char* NOT_WRITABLE_MESSAGE = "存储目录无法写入，请检查存储权限。";
    static constexpr const char* NETWORK_MESSAGE = "您的网络异常，请检查您的网络";

    enum class Decision { Install, Download, AskMobileData, NoSpace };

    // Real-time bounds on the resource server, so that a stalled or trickling one ends in the
    // retry dialog (or, for the list, in going on with the bundles present) instead of a bar
    // that never moves. Process-wide; tests make them short.
    struct Bounds {
        std::chrono::milliseconds listWait{30'000};      // the digest list, from its request on
        std::chrono::milliseconds downloadStall{60'000}; // the downloads, since their last progress
    };
    static Bounds& WaitBounds();

    // What follows the hashing. The free-space figure is what the device has free less what
    // is still to download; at 10 MiB or less nothing is downloaded and start-up stops, also
    // when nothing is missing. Free space that could not be measured (none) refuses nothing.
    static Decision Decide(std::optional<std::uint64_t> freeSpace, std::uint64_t missingBytes, bool hasUpdates,
                           android::NetworkReachability reachability);

    // ViewReady: fetches the digest list through ResourceManager and runs the check with it.
    // onInstalled runs once, when the bundles are in place and the view has shown 100 %, or at
    // once when there is no list (the bundles present are used as they are).
    void Begin(std::unique_ptr<BundleCheckView> checkView, std::function<void()> onInstalled);
    // The check over a list already fetched (none: the fetch or the parse failed).
    void Begin(std::unique_ptr<BundleCheckView> checkView, std::optional<std::vector<ResourceManager::MD5Data>> files,
               std::function<void()> onInstalled);

    std::uint64_t Total() const { return total; }
    std::uint64_t Count() const { return count; }
    bool IsHashing() const { return static_cast<bool>(hasher); }
    // Blocks until the hashing worker is done, at most the real-time bound; true when none runs.
    bool WaitForHashing(std::chrono::milliseconds bound) const { return !hasher || hasher->WaitUntilDone(bound); }
    bool IsInstalled() const { return isInstalled; }
    // Entries whose local copy was missing or different, in list order.
    std::vector<ResourceManager::MD5Data> Updates() const;

protected:
    void OnDestroy() override;

private:
    struct FileDownload {
        ResourceManager::MD5Data entry;
        std::int64_t byteSize = 0;  // the adjusted size last passed on
        std::int64_t mostBytes = 0; // the most it ever had, over all attempts
        bool isVerified = false;
    };

    void fetchFileList();
    void onListAnswered(std::uint64_t fetch, std::optional<std::vector<ResourceManager::MD5Data>> list);
    Task waitForFileList();
    void onFileList(std::optional<std::vector<ResourceManager::MD5Data>> list);
    Task checkResources(std::optional<std::vector<ResourceManager::MD5Data>> list);
    Task watchDownloads();
    void onStalled();
    void onNoBundles();
    static bool HasLocalBundles();
    void downloadResource();
    void downloadFile(std::size_t index);
    void onFileProgress(std::size_t index, std::uint64_t size, float fraction);
    void onFileFailed(std::size_t index);
    void rememberChecked(const ResourceManager::MD5Data& entry);
    void saveChecked() const;
    void askRetry();
    // The quit-only dialog of a bundle folder that takes no file, when it does not; false when it does.
    bool showStorageFault();
    void onRetry();
    void onViewFinished();
    void finishInstall();
    void installed();
    void quit();
    // Never 0/0, and never 100 % before every file is confirmed.
    void showProgress(const char* format);
    bool isComplete() const;

    std::unique_ptr<BundleCheckView> view;
    std::function<void()> onInstalledCallback;
    std::vector<ResourceManager::MD5Data> files;
    std::uint64_t total = 0;
    std::uint64_t count = 0;
    std::int64_t freeSpace = 0;
    std::unique_ptr<BundleHasher> hasher;
    CheckedBundles checked; // the copies confirmed by this check and its downloads
    std::vector<FileDownload> updates;
    std::size_t pending = 0; // updates not yet confirmed
    bool isHashed = false;
    bool isInstalled = false;
    bool isViewFinished = false;
    bool isStopped = false; // the quit-only space dialog: start-up goes no further
    std::vector<std::size_t> failed; // updates whose transfers gave up, waiting for the rider
    bool isAskingRetry = false;
    std::optional<std::vector<ResourceManager::MD5Data>> fetchedList; // set once the fetch answered
    bool isListAnswered = false;
    std::uint64_t listFetch = 0; // counts the fetches, so that a late answer of an earlier one is dropped
    std::chrono::steady_clock::time_point lastProgressAt;
    bool isWatching = false;
};
