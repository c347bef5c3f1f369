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

// The state of one transfer, shared by its WebRequest handle and the pump.
struct WebTransfer {
    HttpRequest request;
    HttpResponse response;
    AsyncOperation<Result<HttpResponse>> operation;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::FILE* file = nullptr;
    std::filesystem::path partFile;

    std::uint64_t received = 0;
    std::int64_t announced = -1; // Content length, -1 while unknown.
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastByte;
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
    // Blocks until a transfer has socket activity or the span has passed; for loops that would
    // otherwise spin (tests, benchmarks, tools). Returns at once when nothing runs.
    void WaitForActivity(std::chrono::milliseconds span);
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
    void Finish(const std::shared_ptr<WebTransfer>& transfer, CURLcode code);
    void Complete(const std::shared_ptr<WebTransfer>& transfer, Result<HttpResponse> result);
    void Release(WebTransfer& transfer);
    std::shared_ptr<WebTransfer> Find(CURL* easy) const;

    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<WebTransfer>> active;
    std::vector<std::shared_ptr<WebTransfer>> failedAtStart; // completed in the next step
    const Engine* hookedEngine = nullptr;
    std::weak_ptr<EngineWatch> watch; // owned by the frame hook's handler
    Subscription frameHook;
};
