#include "platform/net/WebTransfers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThread.h"
#include "platform/log/Log.h"

namespace {

constexpr long MAX_REDIRECTS = 5;

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<WebTransfer*>(context);
    const std::size_t length = size * count;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // A new status line starts the headers of the next response (redirects, "100 Continue").
    if (line.starts_with("HTTP/")) {
        transfer.response.headers.clear();
        return length;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return length;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    transfer.response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return length;
}

std::size_t OnBodyBytes(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<WebTransfer*>(context);
    const std::size_t length = size * count;
    const std::uint64_t limit = transfer.request.maxReplyBytes;
    if (limit != 0 && transfer.received + length > limit) {
        transfer.isTooLong = true;
        return 0; // Makes curl abort the transfer.
    }
    if (transfer.file) {
        if (std::fwrite(data, 1, length, transfer.file.get()) != length) {
            transfer.isWriteFailed = true;
            return 0;
        }
    } else {
        transfer.response.body.append(data, length);
    }
    transfer.received += length;
    transfer.lastByte = Clocks::RealNow();
    return length;
}

int OnProgress(void* context, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<WebTransfer*>(context);
    if (downloadTotal > 0)
        transfer.announced = downloadTotal;
    return 0;
}

// curl copies the line; the list stays owned through every failure.
Result<void> AppendHeader(CurlList& list, const std::string& line) {
    curl_slist* longer = curl_slist_append(list.get(), line.c_str());
    if (!longer)
        return Error::Failed("no memory for a header line");
    (void)list.release(); // the same list, now one line longer
    list.reset(longer);
    return Ok{};
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

void RemoveQuietly(const std::filesystem::path& file) {
    if (file.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

std::filesystem::path PartFileFor(const std::filesystem::path& target) {
    static std::uint64_t serial = 0;
    std::filesystem::path part = target;
    part += fmt::format(".part{}", ++serial);
    return part;
}

} // namespace

// Lives inside the frame hook's handler, which the engine destroys with itself: so the pump
// learns that its engine is gone even though it holds only a subscription.
struct WebTransfers::EngineWatch {
    WebTransfers* owner = nullptr;
    bool isArmed = true;
    ~EngineWatch() {
        if (isArmed && owner)
            owner->OnEngineGone();
    }
};

WebTransfers& WebTransfers::Instance() {
    static WebTransfers instance;
    return instance;
}

WebTransfers::WebTransfers() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi.reset(curl_multi_init());
}

WebTransfers::~WebTransfers() {
    if (std::shared_ptr<EngineWatch> current = watch.lock())
        current->isArmed = false;
    for (const std::shared_ptr<WebTransfer>& transfer : active)
        Release(*transfer);
    active.clear();
    idleHandles.clear();
    multi.reset();
    curl_global_cleanup();
}

std::shared_ptr<WebTransfer> WebTransfers::Start(HttpRequest request) {
    HookCurrentEngine();
    auto transfer = std::make_shared<WebTransfer>();
    transfer->request = std::move(request);
    transfer->started = Clocks::RealNow();
    transfer->lastByte = transfer->started;
    transfer->windowStarted = transfer->started;

    Result<void> configured = Configure(*transfer);
    if (configured) {
        transfer->isInMulti = curl_multi_add_handle(multi.get(), transfer->easy.get()) == CURLM_OK;
        if (!transfer->isInMulti)
            configured = Error::Failed("the transfer could not be started");
    }
    if (!configured) {
        Release(*transfer);
        transfer->failure = configured.error();
        failedAtStart.push_back(transfer);
        return transfer;
    }
    active.push_back(transfer);
    // Connecting and sending start now rather than a frame later; completion is still reported
    // only by Step.
    int running = 0;
    curl_multi_perform(multi.get(), &running);
    return transfer;
}

Result<void> WebTransfers::Configure(WebTransfer& transfer) {
    const HttpRequest& request = transfer.request;
    if (HasLineBreak(request.url))
        return Error::BadData("a URL with a line break");
    if (!idleHandles.empty()) {
        transfer.easy = std::move(idleHandles.back());
        idleHandles.pop_back();
    } else {
        transfer.easy.reset(curl_easy_init());
    }
    if (!transfer.easy)
        return Error::Failed("no transfer handle");
    CURL* easy = transfer.easy.get();

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    // Standard certificate validation against the system's trust store.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBodyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);

    // curl's own bounds run on the wall clock; the pump checks the same bounds on the
    // injectable real clock, so that tests can pass them without waiting.
    if (request.timeout.count() > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    const auto wholeSeconds = [](std::chrono::milliseconds span) {
        return std::max(static_cast<long>(std::ceil(static_cast<double>(span.count()) / 1000.0)), 1L);
    };
    if (request.idleTimeout.count() > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.idleTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, wholeSeconds(request.idleTimeout));
    }
    // The stricter of the two speed bounds, when both are asked for.
    if (request.lowSpeedBytesPerSecond > 0 && request.lowSpeedWindow.count() > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.lowSpeedBytesPerSecond));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, wholeSeconds(request.lowSpeedWindow));
    }
    if (request.maxReplyBytes != 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxReplyBytes));

    switch (request.method) {
    case HttpRequest::Method::Get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
    case HttpRequest::Method::Head: curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
    case HttpRequest::Method::Post: curl_easy_setopt(easy, CURLOPT_POST, 1L); break;
    default: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, HttpRequest::MethodName(request.method)); break;
    }
    if (request.method == HttpRequest::Method::Post || !request.body.empty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }

    for (const auto& [name, value] : request.headers) {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
            return Error::BadData(fmt::format("a malformed header name or value ({})", HasLineBreak(name) ? "" : name));
        // "Name;" is how curl is told to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        if (Result<void> added = AppendHeader(transfer.headerList, line); !added)
            return added;
    }
    // Bodies go at once; waiting for "100 Continue" would cost a second on large uploads.
    if (Result<void> added = AppendHeader(transfer.headerList, "Expect:"); !added)
        return added;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList.get());

    if (!request.toFile.empty()) {
        transfer.partFile = PartFileFor(request.toFile);
        transfer.file.reset(std::fopen(transfer.partFile.c_str(), "wb"));
        if (!transfer.file)
            return Error::Failed(fmt::format("cannot create {}: {}", transfer.partFile.string(), std::strerror(errno)));
    }
    return Ok{};
}

void WebTransfers::Cancel(const std::shared_ptr<WebTransfer>& transfer, Error reason) {
    if (!transfer || transfer->operation.IsDone())
        return;
    std::erase(active, transfer);
    std::erase(failedAtStart, transfer);
    Release(*transfer);
    RemoveQuietly(transfer->partFile);
    transfer->operation.Complete(std::move(reason));
}

void WebTransfers::Step() {
    if (!failedAtStart.empty()) {
        std::vector<std::shared_ptr<WebTransfer>> failed = std::move(failedAtStart);
        failedAtStart.clear();
        for (const std::shared_ptr<WebTransfer>& transfer : failed)
            Complete(transfer, *transfer->failure);
    }
    if (active.empty())
        return;
    int running = 0;
    curl_multi_perform(multi.get(), &running);

    std::vector<std::pair<std::shared_ptr<WebTransfer>, CURLcode>> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        if (std::shared_ptr<WebTransfer> transfer = Find(message->easy_handle))
            finished.emplace_back(std::move(transfer), message->data.result);
    }
    for (auto& [transfer, code] : finished)
        Finish(transfer, code);
    ApplyTimeouts();
}

void WebTransfers::WaitForActivity(std::chrono::milliseconds span) {
    if (active.empty())
        return;
    int running = 0;
    curl_multi_perform(multi.get(), &running);
    // A transfer that this very call finished is for the next step to complete: its socket has
    // nothing more to say, so a poll would sleep the whole span.
    if (static_cast<std::size_t>(running) < active.size())
        return;
    curl_waitfd wake{MainThread::WakeDescriptor(), CURL_WAIT_POLLIN, 0};
    curl_multi_poll(multi.get(), wake.fd >= 0 ? &wake : nullptr, wake.fd >= 0 ? 1 : 0, static_cast<int>(span.count()),
                    nullptr);
}

void WebTransfers::WaitWhileWaitingOutside(std::chrono::milliseconds span) {
    if (!failedAtStart.empty())
        return; // completed by the next step
    if (!active.empty())
        WaitForActivity(span);
    else if (MainThread::OutsideWait::IsAny())
        MainThread::WaitForWake(span);
}

bool WebTransfers::CloseIdleConnections() {
    if (!active.empty())
        return false;
    idleHandles.clear();
    multi.reset(curl_multi_init());
    return true;
}

void WebTransfers::ApplyTimeouts() {
    const auto now = Clocks::RealNow();
    std::vector<std::pair<std::shared_ptr<WebTransfer>, Error>> expired;
    for (const std::shared_ptr<WebTransfer>& transfer : active) {
        if (std::optional<Error> reason = Expired(*transfer, now))
            expired.emplace_back(transfer, std::move(*reason));
    }
    for (auto& [transfer, reason] : expired)
        Cancel(transfer, std::move(reason));
}

std::optional<Error> WebTransfers::Expired(WebTransfer& transfer, std::chrono::steady_clock::time_point now) const {
    const HttpRequest& request = transfer.request;
    if (request.timeout.count() > 0 && now - transfer.started >= request.timeout)
        return Error::Timeout(fmt::format("no reply within {} ms", request.timeout.count()));
    if (request.idleTimeout.count() > 0 && now - transfer.lastByte >= request.idleTimeout)
        return Error::Timeout(fmt::format("nothing received for {} ms", request.idleTimeout.count()));
    if (request.lowSpeedBytesPerSecond == 0 || request.lowSpeedWindow.count() <= 0 ||
        now - transfer.windowStarted < request.lowSpeedWindow)
        return std::nullopt;
    const auto windowMs = static_cast<std::uint64_t>(request.lowSpeedWindow.count());
    if (transfer.received - transfer.windowStartBytes < request.lowSpeedBytesPerSecond * windowMs / 1000)
        return Error::Timeout(fmt::format("slower than {} bytes a second for {} ms", request.lowSpeedBytesPerSecond,
                                          request.lowSpeedWindow.count()));
    transfer.windowStarted = now;
    transfer.windowStartBytes = transfer.received;
    return std::nullopt;
}

void WebTransfers::Finish(const std::shared_ptr<WebTransfer>& transfer, CURLcode code) {
    WebTransfer& state = *transfer;
    std::erase(active, transfer);
    long status = 0;
    curl_easy_getinfo(state.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    state.response.status = status;
    state.response.receivedBytes = state.received;
    const std::string curlText = state.errorText[0] != '\0' ? state.errorText : curl_easy_strerror(code);
    Release(state);

    if (code != CURLE_OK) {
        RemoveQuietly(state.partFile);
        if (state.isTooLong || code == CURLE_FILESIZE_EXCEEDED)
            Complete(transfer, Error::BadReply(fmt::format("reply longer than {} bytes", state.request.maxReplyBytes)));
        else if (state.isWriteFailed)
            Complete(transfer, Error::Failed(fmt::format("cannot write {}", state.partFile.string())));
        else if (code == CURLE_OPERATION_TIMEDOUT)
            Complete(transfer, Error::Timeout(curlText));
        else
            Complete(transfer, Error::Network(curlText));
        return;
    }
    if (!state.partFile.empty()) {
        if (!state.response.IsSuccess()) {
            RemoveQuietly(state.partFile);
        } else {
            std::error_code failed;
            std::filesystem::rename(state.partFile, state.request.toFile, failed);
            if (failed) {
                RemoveQuietly(state.partFile);
                Complete(transfer, Error::Failed(fmt::format("cannot move the download into {}: {}",
                                                             state.request.toFile.string(), failed.message())));
                return;
            }
            state.response.file = state.request.toFile;
        }
    }
    Complete(transfer, state.response);
}

void WebTransfers::Complete(const std::shared_ptr<WebTransfer>& transfer, Result<HttpResponse> result) {
    transfer->operation.Complete(std::move(result));
}

void WebTransfers::Release(WebTransfer& transfer) {
    if (transfer.isInMulti)
        curl_multi_remove_handle(multi.get(), transfer.easy.get());
    transfer.isInMulti = false;
    transfer.file.reset();
    // The easy handle lets go of the header list and the error buffer it points to before they
    // go. A kept one is reset: it forgets every option and keeps no cookies, since none are read.
    if (transfer.easy && idleHandles.size() < MAX_IDLE_HANDLES) {
        curl_easy_reset(transfer.easy.get());
        idleHandles.push_back(std::move(transfer.easy));
    }
    transfer.easy.reset();
    transfer.headerList.reset();
}

std::shared_ptr<WebTransfer> WebTransfers::Find(CURL* easy) const {
    auto found = std::find_if(active.begin(), active.end(), [easy](const std::shared_ptr<WebTransfer>& transfer) {
        return transfer->easy.get() == easy;
    });
    return found == active.end() ? nullptr : *found;
}

void WebTransfers::HookCurrentEngine() {
    if (!Engine::HasCurrent())
        return;
    Engine& engine = Engine::Current();
    if (hookedEngine == &engine && !watch.expired())
        return;
    if (std::shared_ptr<EngineWatch> previous = watch.lock())
        previous->isArmed = false;
    frameHook.Release();
    auto fresh = std::make_shared<EngineWatch>();
    fresh->owner = this;
    watch = fresh;
    hookedEngine = &engine;
    frameHook = engine.OnFrameStart.Subscribe([this, keep = std::move(fresh)] { Step(); });
}

void WebTransfers::OnEngineGone() {
    // The callbacks of these transfers belong to the engine's objects, which are gone too:
    // the transfers end without completing.
    hookedEngine = nullptr;
    for (const std::shared_ptr<WebTransfer>& transfer : active) {
        Release(*transfer);
        RemoveQuietly(transfer->partFile);
    }
    active.clear();
    failedAtStart.clear();
}
