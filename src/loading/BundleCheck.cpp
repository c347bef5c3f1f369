#include "loading/BundleCheck.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <fmt/format.h>

#include "loading/FileManager.h"
#include "loading/WriteProbe.h"
#include "platform/assets/BundleFormat.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Clocks.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/DataFolder.h"
#include "transport/ByteSize.h"
#include "transport/HttpUtility.h"

BundleCheck::Decision BundleCheck::Decide(std::optional<std::uint64_t> freeSpace, std::uint64_t missingBytes,
                                          bool hasUpdates, android::NetworkReachability reachability) {
    const std::uint64_t left = freeSpace && *freeSpace > missingBytes ? *freeSpace - missingBytes : 0;
    if (freeSpace && left <= MIN_FREE_SPACE)
        return Decision::NoSpace;
    if (!hasUpdates)
        return Decision::Install;
    if (reachability == android::NetworkReachability::ReachableViaCarrierDataNetwork)
        return Decision::AskMobileData;
    return Decision::Download;
}

BundleCheck::Bounds& BundleCheck::WaitBounds() {
    static Bounds bounds;
    return bounds;
}

void BundleCheck::Begin(std::unique_ptr<BundleCheckView> checkView, std::function<void()> onInstalled) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        Log::Error("bundle check: no resource facade");
        Begin(std::move(checkView), std::nullopt, std::move(onInstalled));
        return;
    }
    view = std::move(checkView);
    onInstalledCallback = std::move(onInstalled);
    fetchFileList();
}

void BundleCheck::fetchFileList() {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        onFileList(std::nullopt);
        return;
    }
    ++listFetch;
    isListAnswered = false;
    fetchedList.reset();
    StartCoroutine(waitForFileList());
    resources->CheckResources(Guarded(this, &BundleCheck::onListAnswered, listFetch));
}

void BundleCheck::onListAnswered(std::uint64_t fetch, std::optional<std::vector<ResourceManager::MD5Data>> list) {
    if (fetch != listFetch || isListAnswered)
        return;
    fetchedList = std::move(list);
    isListAnswered = true;
}

Task BundleCheck::waitForFileList() {
    co_await WaitForRealTime(WaitBounds().listWait, [this] { return isListAnswered; });
    if (!isListAnswered) {
        Log::Error("bundle check: no bundle list within {} ms", WaitBounds().listWait.count());
        isListAnswered = true; // a late answer is dropped
    }
    onFileList(std::move(fetchedList));
}

void BundleCheck::onFileList(std::optional<std::vector<ResourceManager::MD5Data>> list) {
    StartCoroutine(checkResources(std::move(list)));
}

bool BundleCheck::HasLocalBundles() {
    std::error_code error;
    return std::filesystem::is_regular_file(
        ResourceManager::AssetPath() / std::string(BundleFormat::MANIFEST_BUNDLE_NAME), error);
}

void BundleCheck::onNoBundles() {
    // A first start without the list has no bundles to go on with: nothing could be shown.
    Trace::Line("bundle list: none, and no bundles are present");
    if (showStorageFault())
        return;
    view->Confirm(NETWORK_MESSAGE, "取消", Guarded(this, &BundleCheck::quit), "重试",
                  Guarded(this, &BundleCheck::fetchFileList));
}

void BundleCheck::Begin(std::unique_ptr<BundleCheckView> checkView,
                        std::optional<std::vector<ResourceManager::MD5Data>> list, std::function<void()> onInstalled) {
    view = std::move(checkView);
    onInstalledCallback = std::move(onInstalled);
    StartCoroutine(checkResources(std::move(list)));
}

void BundleCheck::OnDestroy() { hasher.reset(); }

std::vector<ResourceManager::MD5Data> BundleCheck::Updates() const {
    std::vector<ResourceManager::MD5Data> entries;
    for (const FileDownload& download : updates)
        entries.push_back(download.entry);
    return entries;
}

Task BundleCheck::checkResources(std::optional<std::vector<ResourceManager::MD5Data>> list) {
    total = 0;
    count = 0;
    freeSpace = FileManager::GetFreeSpace(DataFolder::Path());
    view->KeepUntilFinished([this] { onViewFinished(); });
    if (!list || list->empty()) {
        if (!HasLocalBundles()) {
            onNoBundles();
            co_return;
        }
        Log::Warn("bundle check: no bundle list, going on with the bundles present");
        Trace::Line("bundle list: none; going on with the bundles present");
        installed();
        co_return;
    }
    files = std::move(*list);
    for (const ResourceManager::MD5Data& entry : files)
        total += entry.size;

    const auto started = Clocks::RealNow();
    const CheckedBundles lastChecked = CheckedBundles::Load();
    const std::size_t lastCount = lastChecked.Count();
    hasher = std::make_unique<BundleHasher>(files, lastChecked, BundleHasher::DefaultWorkerCount());
    BundleHasher::Snapshot snapshot = hasher->Read();
    while (!snapshot.isDone) {
        count = snapshot.count;
        showProgress(CHECK_FORMAT);
        co_await NextFrame();
        snapshot = hasher->Read();
    }
    checked = hasher->Checked();
    if (hasher->HashedCount() > 0 || checked.Count() != lastCount)
        saveChecked();
    hasher.reset();
    const auto elapsedTicks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clocks::RealNow() - started).count() / 100;
    // Kept in this form, the line log readers look for; at info level, since a good run keeps
    // standard error empty at the default level.
    Log::Info("{}, {}", elapsedTicks, Clocks::TICKS_PER_SECOND);

    count = snapshot.count;
    for (std::size_t index : snapshot.updates)
        updates.push_back({files[index], 0, false});
    pending = updates.size();
    isHashed = true;
    const std::uint64_t missing = total - count;
    const std::optional<std::uint64_t> measured =
        freeSpace == FileManager::UNMEASURED ? std::nullopt : std::optional(static_cast<std::uint64_t>(freeSpace));
    const Decision decision = Decide(measured, missing, !updates.empty(), android::DeviceInfo::Reachability());
    // Decided before the view can show 100 %, whose end would otherwise install behind the dialog.
    isStopped = decision == Decision::NoSpace;
    showProgress(updates.empty() ? CHECK_FORMAT : DOWNLOAD_FORMAT);

    // The dialog may outlive this check (a restart while it is open).
    auto quitting = Guarded(this, &BundleCheck::quit);
    switch (decision) {
    case Decision::Install:
        // The view now shows 100 %; its finish reports the installation.
        break;
    case Decision::Download: downloadResource(); break;
    case Decision::AskMobileData:
        view->Confirm(fmt::format(fmt::runtime(MOBILE_DATA_MESSAGE), ByteSize(static_cast<double>(missing)).ToString()),
                      "稍后再说", quitting, "直接下载", Guarded(this, &BundleCheck::downloadResource));
        break;
    case Decision::NoSpace: view->Confirm(NO_SPACE_MESSAGE, "", nullptr, "确定", quitting); break;
    }
}

void BundleCheck::downloadResource() {
    for (std::size_t i = 0; i < updates.size(); ++i)
        downloadFile(i);
    if (HttpUtility* http = HttpUtility::Instance())
        http->AccelerateDownload();
    lastProgressAt = Clocks::RealNow();
    if (!isWatching)
        StartCoroutine(watchDownloads());
}

Task BundleCheck::watchDownloads() {
    isWatching = true;
    while (!isComplete()) {
        co_await WaitUntil([this] {
            return isComplete() || (!isAskingRetry && Clocks::RealNow() >= lastProgressAt + WaitBounds().downloadStall);
        });
        if (!isComplete())
            onStalled();
    }
    isWatching = false;
}

void BundleCheck::onStalled() {
    Log::Error("bundle check: no download progress within {} ms", WaitBounds().downloadStall.count());
    // Every file not yet confirmed is fetched again on retry; a transfer still running joins it.
    for (std::size_t index = 0; index < updates.size(); ++index) {
        if (!updates[index].isVerified && std::find(failed.begin(), failed.end(), index) == failed.end())
            failed.push_back(index);
    }
    askRetry();
}

void BundleCheck::downloadFile(std::size_t index) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        onFileFailed(index);
        return;
    }
    resources->DownloadResoure(updates[index].entry, Guarded(this, &BundleCheck::onFileProgress, index),
                               Guarded(this, &BundleCheck::onFileFailed, index));
}

void BundleCheck::onFileProgress(std::size_t index, std::uint64_t size, float fraction) {
    FileDownload& download = updates[index];
    // A file counts one byte short of its size until its digest is confirmed.
    const auto adjusted = static_cast<std::int64_t>(fraction <= 1.5f && size != 0 ? size - 1 : size);
    // Only bytes beyond the most this file ever had are progress: a transfer that sits on what it
    // has, or an attempt that fetches the same bytes again, must not hold off the stall bound.
    if (adjusted > download.mostBytes || (fraction >= ResourceManager::VERIFIED && !download.isVerified)) {
        download.mostBytes = std::max(download.mostBytes, adjusted);
        lastProgressAt = Clocks::RealNow();
    }
    count = static_cast<std::uint64_t>(static_cast<std::int64_t>(count) + adjusted - download.byteSize);
    download.byteSize = adjusted;
    if (fraction >= ResourceManager::VERIFIED && !download.isVerified) {
        download.isVerified = true;
        pending -= 1;
        rememberChecked(download.entry);
        if (pending == 0)
            saveChecked();
    }
    showProgress(DOWNLOAD_FORMAT);
    // A view that reported its end too early does not report it again.
    if (isComplete() && isViewFinished)
        finishInstall();
}

void BundleCheck::rememberChecked(const ResourceManager::MD5Data& entry) {
    // Its digest was confirmed just now, after the transfer wrote it.
    Result<std::filesystem::path> path = ResourceManager::LocalBundlePath(entry);
    std::optional<CheckedBundles::Stamp> stamp = path ? CheckedBundles::StampOf(*path) : std::nullopt;
    if (stamp)
        checked.Remember(entry.file, entry.md5, *stamp);
    else
        checked.Forget(entry.file);
}

void BundleCheck::saveChecked() const {
    // Without the record the next start hashes every copy again, which is slower but as sound.
    if (Result<void> saved = checked.Save(); !saved)
        Log::Warn("bundle check: the record of checked bundles was not saved: {}", saved.error().message);
}

void BundleCheck::onFileFailed(std::size_t index) {
    if (std::find(failed.begin(), failed.end(), index) == failed.end())
        failed.push_back(index);
    askRetry();
}

void BundleCheck::askRetry() {
    if (isAskingRetry)
        return;
    isAskingRetry = true;
    if (showStorageFault())
        return;
    view->Confirm(NETWORK_MESSAGE, "取消", Guarded(this, &BundleCheck::quit), "重试",
                  Guarded(this, &BundleCheck::onRetry));
}

bool BundleCheck::showStorageFault() {
    const WriteProbe::Outcome probe = WriteProbe::Check(ResourceManager::AssetPath());
    if (probe.fault == WriteProbe::Fault::None)
        return false;
    // A retry cannot help a disk that takes no file: start-up stops with the cause.
    Log::Error("bundle check: the bundle folder takes no file: {}", probe.message);
    isStopped = true;
    view->Confirm(probe.fault == WriteProbe::Fault::NoSpace ? NO_SPACE_MESSAGE : NOT_WRITABLE_MESSAGE, "", nullptr,
                  "确定", Guarded(this, &BundleCheck::quit));
    return true;
}

void BundleCheck::onRetry() {
    isAskingRetry = false;
    lastProgressAt = Clocks::RealNow();
    std::vector<std::size_t> again = std::move(failed);
    failed.clear();
    for (std::size_t index : again)
        downloadFile(index);
    if (HttpUtility* http = HttpUtility::Instance())
        http->AccelerateDownload();
}

void BundleCheck::onViewFinished() {
    isViewFinished = true;
    if (isStopped)
        return;
    if (isComplete())
        finishInstall();
}

void BundleCheck::finishInstall() {
    if (isInstalled)
        return;
    view->CanQuit(false);
    installed();
}

void BundleCheck::installed() {
    if (isInstalled)
        return;
    isInstalled = true;
    if (onInstalledCallback)
        onInstalledCallback();
}

void BundleCheck::quit() { view->Quit(); }

bool BundleCheck::isComplete() const { return isHashed && pending == 0; }

void BundleCheck::showProgress(const char* format) {
    if (isComplete()) {
        view->ShowProgress(total == 0 ? 1 : total, total == 0 ? 1 : total, format);
        return;
    }
    // Sizes of 0 in the list must not reach 100 % before their files are confirmed, and neither
    // may a fraction so close to 1 that a float reads it as full.
    const std::uint64_t shownTotal = count >= total ? count + 1 : total;
    const std::uint64_t margin = shownTotal / (std::uint64_t{1} << 22) + 1;
    view->ShowProgress(std::min(count, shownTotal - margin), shownTotal, format);
}
