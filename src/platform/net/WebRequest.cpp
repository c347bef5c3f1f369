#include "platform/net/WebRequest.h"

#include <algorithm>
#include <utility>

#include "platform/net/WebTransfers.h"

WebRequest::WebRequest(WebRequest&& other) noexcept
    : transfer(std::exchange(other.transfer, nullptr)), operation(other.operation) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        Abort();
        transfer = std::exchange(other.transfer, nullptr);
        operation = other.operation;
    }
    return *this;
}

WebRequest::~WebRequest() { Abort(); }

WebRequest WebRequest::Send(HttpRequest request) {
    WebRequest handle;
    handle.transfer = WebTransfers::Instance().Start(std::move(request));
    handle.operation = handle.transfer->operation;
    return handle;
}

void WebRequest::Send(HttpRequest request, std::function<void(const Result<HttpResponse>&)> callback) {
    std::shared_ptr<WebTransfer> transfer = WebTransfers::Instance().Start(std::move(request));
    if (callback)
        transfer->operation.OnCompleted(std::move(callback));
}

bool WebRequest::IsDone() const { return operation.IsDone(); }

std::uint64_t WebRequest::ReceivedBytes() const { return transfer ? transfer->received : 0; }

float WebRequest::DownloadProgress() const {
    if (!transfer)
        return 0;
    if (transfer->operation.IsDone())
        return 1;
    if (transfer->announced <= 0)
        return 0;
    const double fraction = static_cast<double>(transfer->received) / static_cast<double>(transfer->announced);
    return static_cast<float>(std::min(fraction, 1.0));
}

void WebRequest::Abort() {
    if (transfer && !transfer->operation.IsDone())
        WebTransfers::Instance().Cancel(transfer, Error::Cancelled("the request was cancelled"));
}
