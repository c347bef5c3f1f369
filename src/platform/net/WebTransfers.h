#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <curl/curl.h>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Event.h"
#include "platform/core/Result.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

class Engine;

// Owners of curl's handles and the C file, so that every path out of a transfer frees them.
struct CurlEasyFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiFree {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyFree>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiFree>;
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;
using OpenFile = std::unique_ptr<std::FILE, FileClose>;

// The state of one transfer, shared by its WebRequest handle and the pump.
struct WebTransfer {
    HttpRequest request;
    HttpResponse response;
    AsyncOperation<Result<HttpResponse>> operation;

    CurlEasy easy;
    CurlList headerList;
    OpenFile file;
    std::filesystem::path partFile;
    bool isInMulti = false; // easy is added to the pump's multi handle

    std::uint64_t received = 0;
    std::int64_t announced = -1; // Content length, -1 while unknown.
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastByte;
    std::chrono::steady_clock::time_point windowStarted; // of the current low-speed window
    std::uint64_t windowStartBytes = 0;
    bool isTooLong = false;
    bool isWriteFailed = false;
    std::optional<Error> failure; // Set when the transfer failed before or outside curl.
    char errorText[CURL_ERROR_SIZE] = {};
};

// Runs every web request of the process on one curl multi handle, stepped by the current
// engine at the start of each frame. Main thread only.
class WebTransfers {
public:
    static WebTransfers& Instance();

    WebTransfers(const WebTransfers&) = delete;
    WebTransfers& operator=(const WebTransfers&) = delete;

    std::shared_ptr<WebTransfer> Start(HttpRequest request);
    // Stops a running transfer and completes it with the reason.
    void Cancel(const std::shared_ptr<WebTransfer>& transfer, Error reason);

    // One non-blocking step: moves data, applies the time-outs, completes what has finished.
    void Step();
    // Blocks until a transfer has socket activity, work is posted to the main thread or the span
    // has passed; for loops that would otherwise spin (tests, benchmarks, tools). Returns at once
    // when nothing runs.
    void WaitForActivity(std::chrono::milliseconds span);
    // The idle step of a loop that steps frames as fast as it can (--fast): while a transfer is in
    // flight or the main thread holds an outside wait, sleeps as WaitForActivity does, so that
    // waits on a peer take the peer's time instead of spinning a core; otherwise returns at once.
    void WaitWhileWaitingOutside(std::chrono::milliseconds span);
    std::size_t ActiveCount() const { return active.size() + failedAtStart.size(); }
    // Closes the kept-alive connections when no transfer runs (a peer that is about to stop
    // would otherwise wait for them); false when transfers still run.
    bool CloseIdleConnections();

private:
    WebTransfers();
    ~WebTransfers();

    struct EngineWatch;

    void HookCurrentEngine();
    void OnEngineGone();
    Result<void> Configure(WebTransfer& transfer);
    void ApplyTimeouts();
    std::optional<Error> Expired(WebTransfer& transfer, std::chrono::steady_clock::time_point now) const;
    void Finish(const std::shared_ptr<WebTransfer>& transfer, CURLcode code);
    void Complete(const std::shared_ptr<WebTransfer>& transfer, Result<HttpResponse> result);
    // Takes the transfer off the multi handle and frees its handles and file.
    void Release(WebTransfer& transfer);
    std::shared_ptr<WebTransfer> Find(CURL* easy) const;

    CurlMulti multi; // its connection cache keeps connections alive from one transfer to the next
    // Handles of finished transfers, reset, for the next ones: making a handle costs about as much
    // as a small request on a kept-alive connection.
    std::vector<CurlEasy> idleHandles;
    static constexpr std::size_t MAX_IDLE_HANDLES = 8;
    std::vector<std::shared_ptr<WebTransfer>> active;
    std::vector<std::shared_ptr<WebTransfer>> failedAtStart; // completed in the next step
    const Engine* hookedEngine = nullptr;
    std::weak_ptr<EngineWatch> watch; // owned by the frame hook's handler
    Subscription frameHook;
};
