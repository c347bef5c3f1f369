#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Result.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

struct WebTransfer;

// One web request in flight. The frame loop steps every transfer once a frame without blocking
// (WebTransfers); completion is reported on the main thread in a later frame, never inside Send.
// The handle owns its transfer: destroying it, or Abort, cancels what is still running.
class WebRequest {
public:
    using Operation = AsyncOperation<Result<HttpResponse>>;

    WebRequest() = default;
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    // Main thread. Starts the transfer; a request that cannot even start (a header with a line
    // break, a file that cannot be created) fails in the next frame like any other.
    static WebRequest Send(HttpRequest request);
    // For callers that keep no handle: the transfer runs to its end and then calls back.
    static void Send(HttpRequest request, std::function<void(const Result<HttpResponse>&)> callback);

    bool IsValid() const { return static_cast<bool>(transfer); }
    bool IsDone() const;
    // Await it from a task, or ask it for a callback.
    const Operation& Completion() const { return operation; }
    Operation::Awaiter operator co_await() const { return operation.operator co_await(); }

    std::uint64_t ReceivedBytes() const;
    // Received bytes over the announced length, 0..1; 0 while the length is unknown.
    float DownloadProgress() const;

    // Stops the transfer; the operation completes at once with Error::Cancelled.
    void Abort();

private:
    std::shared_ptr<WebTransfer> transfer;
    Operation operation;
};
