/*
 * Runs the client's HTTP work as coroutines over two queues: API requests and file downloads.
 * Enqueue and DownloadFile append to a deque. requestLoop passes requests one by one to
 * runRequest, which retries and then hands the outcome to the decoder stored with the request;
 * download workers pass their items through runDownload to transferFile. Text, texture and sprite
 * downloads are DownloadFile with further callbacks layered on top, so they start from a file on
 * disk. The kickOff and alive flags hold back API requests, while the download path does not
 * consult them. Awake starts the request loop and the one permanent download worker, and FileInfo
 * bypasses both queues.
 */
#include "transport/HttpUtility.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/media/ImageDecoder.h"
#include "platform/media/TextureResize.h"
#include "platform/net/WebRequest.h"
#include "platform/store/DataFolder.h"
#include "rooms/UDPClient.h"
#include "transport/CachePath.h"
#include "transport/FileStamp.h"
#include "transport/MD5Encrypt.h"
#include "transport/RequestHeaders.h"
#include "transport/UrlObjectStore.h"
#include "transport/ZumiroRequest.h"

namespace fs = std::filesystem;

namespace {

constexpr float PROGRESS_INTERVAL_SECONDS = 0.1f;

// What one transfer ended with, as the queues read it: a transfer that broke off counts as 400.
struct TransferOutcome {
    std::int64_t status = 0;
    std::string reply;
    std::string error;
};

// Folds two kinds of failure into one shape: no response at all becomes HTTP_ERROR with the
// transport's message, and a status other than 200 keeps its number and gains a text such as "HTTP
// 503". Even 204 counts as an error here, so a caller that accepts other 2xx replies must look at
// the response itself, as fileInfoTask does.
TransferOutcome ReadOutcome(const Result<HttpResponse>& response) {
    if (!response)
        return {MotionCode::HTTP_ERROR, "", response.error().message};
    TransferOutcome outcome{response->status, response->body, ""};
    if (response->status != 200)
        outcome.error = fmt::format("HTTP {}", response->status);
    return outcome;
}

// The queue keeps the method as the peers and the logs spell it.
std::string VerbOf(HttpRequest::Method method) {
    switch (method) {
    case HttpRequest::Method::Get: return "GET";
    case HttpRequest::Method::Post: return "POST";
    case HttpRequest::Method::Put: return "PUT";
    case HttpRequest::Method::Patch: return "PATCH";
    case HttpRequest::Method::Delete: return "DELETE";
    case HttpRequest::Method::Head: return "HEAD";
    }
    // Reached only by a value outside the enumerators; a new method needs its own case above, or
    // it would be sent as GET.
    return "GET";
}

// Inverts VerbOf by trying the verbs in turn. HEAD is not in the list and would come back as Get;
// that suits the queue, whose public forms use the other five methods, while fileInfoTask builds
// its HEAD request directly.
HttpRequest::Method MethodOf(const std::string& verb) {
    using Method = HttpRequest::Method;
    for (Method method : {Method::Post, Method::Put, Method::Patch, Method::Delete})
        if (verb == VerbOf(method))
            return method;
    return Method::Get;
}

constexpr std::size_t PHONE_DIGITS = 11;

// Queries carry the random r and personal data, and some paths a phone number: logs get the URL
// without its query and with every run of 11 or more digits masked.
std::string ForLog(const std::string& url) {
    const std::string path = url.substr(0, url.find('?'));
    std::string masked;
    std::string run; // digits not yet written
    // Decides on a digit run only once it has ended, since its length is not known earlier:
    // "12345678901" (11 digits) becomes "***", "1234567890" (10 digits) is written back as it was.
    const auto flush = [&] {
        masked += run.size() >= PHONE_DIGITS ? std::string("***") : run;
        run.clear();
    };
    for (char c : path) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            run += c;
            continue;
        }
        flush();
        masked += c;
    }
    // A path that ends in digits has no later character to trigger the flush, so without this call
    // its last run would be lost.
    flush();
    // A phone path's number may be a short test number: its whole segment goes.
    const std::string phonePath = ZumiroRequest::urlGames;
    if (const std::size_t at = masked.find(phonePath); at != std::string::npos) {
        const std::size_t from = at + phonePath.size();
        const std::size_t end = std::min(masked.find('/', from), masked.size());
        if (end > from && masked.compare(from, end - from, "refresh") != 0 &&
            masked.compare(from, end - from, "***") != 0)
            masked.replace(from, end - from, "***");
    }
    return masked;
}

// Callers' callbacks run inside the queues; one that throws must not end a queue.
template<typename Function, typename... Args>
void SafeCall(const char* what, const Function& function, Args&&... args) {
    // Callers may leave a callback out; an empty one is skipped here, so the call sites need no
    // check of their own.
    if (!function)
        return;
    try {
        function(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        Log::Error("HttpUtility: a {} callback failed: {}", what, e.what());
    }
}

// A stable identifier of this machine that does not reveal the machine id itself.
std::string DeviceIdentifier() {
    // The static is filled once per process, so each later call gives the same text. Any change to
    // what is hashed changes the identifier of every machine.
    static const std::string identifier = [] {
        Result<std::string> machine = Files::ReadText("/etc/machine-id");
        if (machine && !machine->empty())
            return MD5Encrypt::Encrypt(std::string_view(*machine));
        // Without a readable machine id the identifier is random, so it holds for this run only
        // and differs after a restart.
        return MD5Encrypt::Encrypt(std::string_view(HttpBody::DrawR() + HttpBody::DrawR()));
    }();
    return identifier;
}

// The local copy a file check looks at; a name URLToLocal refuses counts as a missing copy.
std::optional<fs::path> CheckedCopy(const std::string& url, const std::string& cacheFile) {
    // Passes false for makeDir so that a mere check creates no folders. Only a refused name ends
    // in nullopt; whether the file exists is left to the FileStamp call that follows.
    Result<fs::path> path = HttpUtility::URLToLocal(url, cacheFile, false);
    if (!path) {
        Log::Warn("File Miss: {}=>", ForLog(url));
        return std::nullopt;
    }
    return *path;
}

// Checks the size on disk before reading, so an oversized file is refused without being loaded
// into memory. The download cap alone is not enough, because a cached copy may have been stored by
// a download with a larger cap.
Result<Texture> ReadPicture(const fs::path& path, std::uint64_t maxBytes) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return Error::NotFound(fmt::format("cannot read {}: {}", path.string(), error.message()));
    if (size > maxBytes)
        return Error::BadData(fmt::format("a picture file of {} bytes, more than {}", size, maxBytes));
    Result<std::string> bytes = Files::ReadText(path);
    if (!bytes)
        return bytes.error();
    return ImageDecoder::Decode(*bytes);
}

// The picture shared under its URL, else the one make gives, registered for the next loads;
// unshared while there is no store.
template<typename T, typename Make>
Result<std::shared_ptr<const T>>
SharedByUrl(const std::string& url, std::shared_ptr<const T> (UrlObjectStore::*load)(const std::string&),
            std::shared_ptr<const T> (UrlObjectStore::*add)(const std::string&, std::shared_ptr<const T>),
            const Make& make) {
    UrlObjectStore* store = UrlObjectStore::Instance();
    // A hit returns before make runs, so a picture already in the store is neither read nor
    // decoded again.
    if (std::shared_ptr<const T> shared = store ? (store->*load)(url) : nullptr)
        return shared;
    Result<std::shared_ptr<const T>> made = make();
    if (!made || !store)
        return made;
    // Hands out what the store returns and not the object just made, so that the caller holds the
    // store's entry. A failed make has already returned above and is never registered.
    return (store->*add)(url, std::move(*made));
}

Result<std::shared_ptr<const Texture>> MakeTexture(const std::string& url, const std::string& path, int maxSize,
                                                   std::uint64_t maxBytes) {
    Result<Texture> decoded = ReadPicture(path, maxBytes);
    if (!decoded) {
        // A cached file that does not decode would fail every later load: it goes, so the next
        // load downloads afresh.
        Log::Error("DownloadTexture2D: {}: {}", ForLog(url), decoded.error().message);
        std::error_code ignored;
        fs::remove(path, ignored);
        return decoded.error();
    }
    Texture texture = std::move(*decoded);
    if (maxSize > 0) {
        // The longer side decides: 2048 x 1024 with maxSize 512 gives ratio 4 and is scaled down
        // by it, while 400 x 300 gives about 0.78 and stays as it is, so small pictures are never
        // enlarged. A maxSize of zero or less turns scaling off.
        const float ratio = static_cast<float>(std::max(texture.width, texture.height)) / static_cast<float>(maxSize);
        if (ratio > 1.0f)
            texture = TextureResize::Nearest(texture, ratio);
    }
    // Set after the scaling, which replaces the whole texture object.
    texture.name = url;
    return std::make_shared<const Texture>(std::move(texture));
}

// The whole texture, or with clip its centred square.
std::shared_ptr<const Sprite> MakeSprite(const std::string& url, const std::shared_ptr<const Texture>& texture,
                                         bool clip) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = url;
    sprite->texture = texture;
    // With clip, a 300 x 200 texture gives side 200, x = (300 - 200) / 2 = 50 and y = 0. The
    // integer division keeps the origin on a whole pixel when the difference is odd: 301 x 200
    // also starts at 50.
    const int side = std::min(texture->width, texture->height);
    sprite->x = clip ? static_cast<float>((texture->width - side) / 2) : 0.0f;
    sprite->y = clip ? static_cast<float>((texture->height - side) / 2) : 0.0f;
    sprite->width = static_cast<float>(clip ? side : texture->width);
    sprite->height = static_cast<float>(clip ? side : texture->height);
    sprite->pivot = Vector2{0.5f, 0.5f};
    sprite->pixelsPerUnit = 100.0f;
    return sprite;
}

} // namespace

// A child object is kept or destroyed along with its parent, so only a root object is marked to
// survive scene loads. Both subscriptions capture this and are therefore held in subscriptions,
// which OnDestroy clears.
void HttpUtility::Awake() {
    SingletonBehaviour::Awake();
    if (!gameObject().parent())
        gameObject().DontDestroyOnLoad();
    RefreshDeviceNo();
    subscriptions.Add(
        UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& reply) { OnHeartbeat(reply); }));
    subscriptions.Add(
        motionNotify.Subscribe([this](std::int64_t code, const std::string& message) { onMotionData(code, message); }));
    StartCoroutine(requestLoop());
    StartCoroutine(downloadWorker(true));
}

void HttpUtility::OnDestroy() {
    SingletonBehaviour::OnDestroy();
    // The events are static and outlive this object; a subscription left behind would call into a
    // destroyed client.
    subscriptions.Clear();
}

void HttpUtility::Select(std::string gameHost, std::string accountUrl) {
    host = std::move(gameHost);
    zumiroUrl = std::move(accountUrl);
}

// Nothing sets alive back to true. The queue is not emptied here: requestLoop still takes each
// waiting request, and runRequest returns at once for it.
void HttpUtility::Termiate() { alive = false; }

void HttpUtility::RefreshDeviceNo() {
    // The two parts are joined by a comma: identifier "abc" and r "0.25" give "abc,0.25". The
    // number is static, so it can be renewed while no client exists.
    deviceNo = DeviceIdentifier() + "," + HttpBody::DrawR();
    // A new number is a new sign-in of this device: the kick-off of the last one is over, and
    // the sign-in's own request must reach the server.
    if (HttpUtility* live = Instance())
        live->kickOff = false;
}

void HttpUtility::OnHeartbeat(const Messages::M0414_HeartbeatResp& reply) {
    if (reply.roleid() == 0)
        kickOff = true;
}

// Receives the codes that EnvelopeDecoder and NoticeReply raise, which is how a game-server reply
// can end the session. The flag then stays set until RefreshDeviceNo clears it.
void HttpUtility::onMotionData(std::int64_t code, const std::string&) {
    if (code == MotionCode::KICKOFF)
        kickOff = true;
}

// Only stores the request; requestLoop notices the filled queue and sends it later, which is why
// everything is taken by value and moved in.
void HttpUtility::Enqueue(std::string url, Method method, std::string body, std::string token, std::string contentType,
                          HttpHeaders headers, HttpBody::RawCallback callback) {
    requestQueue.emplace_back(std::move(url), VerbOf(method), std::move(body), std::move(token), std::move(contentType),
                              std::move(headers), std::move(callback));
}

// The result tells the decoder whether the failure is settled. With onError it is, and the
// decoder's main callback is not called; without it the notice is raised and the decoder still
// calls its callback with success false.
bool HttpUtility::ReportFailure(const std::string& url, std::int64_t status, const std::string& error,
                                const ErrorCallback& onError) const {
    if (onError) {
        onError(error);
        return true;
    }
    motionNotify.Raise(status, url + "\n" + error);
    return false;
}

void HttpUtility::LogReply(std::int64_t status, const std::string& error) {
    Log::Debug("HttpUtility: reply {} {}", status, error);
}

// A good reply is handed over undecoded and raises no notice; a caller that decodes an envelope
// itself uses NoticeReply for that. On failure the error text takes the place of the reply text.
// The callback's own Result goes back to runRequest, which reports an error in it.
HttpBody::RawCallback HttpUtility::PlainDecoder(TextCallback callback, ErrorCallback onError) {
    return [this, callback = std::move(callback),
            onError = std::move(onError)](const std::string& url, const std::string& reply, std::int64_t status,
                                          const std::string& error) -> Result<void> {
        LogReply(status, error);
        if (status != 200)
            return ReportFailure(url, status, error, onError) ? Result<void>(Ok{}) : callback(status, error, false);
        return callback(200, reply, true);
    };
}

Task HttpUtility::requestLoop() {
    while (true) {
        if (requestQueue.empty())
            co_await WaitUntil([this] { return !requestQueue.empty(); });
        // Moved out and popped before the wait, so QueuedRequests counts waiting requests only and
        // requests added meanwhile cannot disturb the one in progress. Awaiting runRequest here is
        // what keeps requests strictly one at a time.
        HttpBody body = std::move(requestQueue.front());
        requestQueue.pop_front();
        co_await runRequest(std::move(body));
    }
}

Task HttpUtility::runRequest(HttpBody body) {
    if (IsStopped())
        co_return;
    // Built once, outside the retry loop, so that every attempt, the log and the decoder see the
    // same URL; BODY() is called again for each attempt.
    const std::string url = body.URL();
    TransferOutcome outcome;
    int attempts = 0;
    while (true) {
        // Checked again before each attempt, because a kick-off or termination can arrive while
        // the coroutine waits for a reply or for the retry interval.
        if (IsStopped())
            co_return;
        HttpRequest request;
        request.method = MethodOf(body.METHOD());
        request.url = url;
        request.headers = RequestHeaders::Shared(body.CONTENTTYPE(), body.TOKEN());
        request.headers.insert(request.headers.end(), body.Headers().begin(), body.Headers().end());
        request.body = body.BODY();
        request.timeout = limits.requestTimeout;
        request.maxReplyBytes = limits.maxReplyBytes;
        WebRequest web = WebRequest::Send(std::move(request));
        Result<HttpResponse> response = co_await web;
        outcome = ReadOutcome(response);
        ++attempts;
        Log::Info("HttpUtility: {} {} -> {} {} (attempt {})", body.METHOD(), ForLog(url), outcome.status, outcome.error,
                  attempts);
        if (outcome.status == 200)
            break;
        co_await WaitForRealTime(limits.retryInterval);
        // With RETRY_TIME 3, failures one and two lead to another attempt and the third ends the
        // loop with its outcome kept for the decoder.
        if (attempts >= RETRY_TIME)
            break;
    }

    // A decoder can fail by returning an error or by throwing; both end up in handled and raise
    // one EXEC_ERROR notice. An exception that got past this point would end requestLoop and with
    // it all later requests.
    Result<void> handled = Ok{};
    try {
        handled = body.CALLBACK()(url, outcome.reply, outcome.status, outcome.error);
    } catch (const std::exception& e) {
        handled = Error::Failed(e.what());
    }
    if (!handled) {
        Log::Error("HttpUtility: handling the reply of {} {} failed: {}", body.METHOD(), ForLog(url),
                   handled.error().message);
        motionNotify.Raise(MotionCode::EXEC_ERROR, url + "\n" + handled.error().message);
    }
}

void HttpUtility::DownloadFile(std::string url, bool cached, std::string cacheFile, DownloadBody::Callback callback,
                               DownloadBody::Progress progress, std::uint64_t maxBytes) {
    // The default cap is fixed when the item is queued, so a later SetLimits does not change it;
    // the timeouts, in contrast, are read when the transfer starts.
    downloadQueue.push_back({std::move(url), cached, std::move(cacheFile), std::move(callback), std::move(progress),
                             maxBytes == 0 ? limits.maxFileBytes : maxBytes});
}

// Passing cached as false forces a transfer even when a copy exists. If the finished file cannot
// be read, the callback still gets the download's code 0, so callers must go by the success flag
// and not by the code.
void HttpUtility::DownloadText(std::string url, std::string cacheFile, TextFileCallback callback) {
    DownloadFile(
        std::move(url), false, std::move(cacheFile),
        [callback = std::move(callback)](std::int64_t code, const std::string& message, const std::string& path,
                                         bool success) {
            if (!success) {
                callback(code, message, "", false);
                return;
            }
            Result<std::string> text = Files::ReadText(path);
            if (!text) {
                Log::Error("DownloadText: {}", text.error().message);
                callback(code, text.error().message, "", false);
                return;
            }
            callback(code, message, *text, true);
        },
        {}, limits.maxTextBytes);
}

void HttpUtility::DownloadTexture2D(std::string url, int maxSize, TextureCallback callback) {
    // The url is copied and not moved into the call, because the callback captures it too and the
    // order in which arguments are evaluated is not fixed.
    DownloadFile(
        url, true, "",
        [this, url, maxSize, callback = std::move(callback)](std::int64_t code, const std::string& message,
                                                             const std::string& path, bool success) {
            onTextureFile(url, maxSize, code, message, path, success, callback);
        },
        {}, limits.maxPictureBytes);
}

// Runs as the download's callback, so path names a finished or cached file only when success is
// true. A picture that cannot be read or decoded turns a successful download into EXEC_ERROR for
// the caller.
void HttpUtility::onTextureFile(const std::string& url, int maxSize, std::int64_t code, const std::string& message,
                                const std::string& path, bool success, const TextureCallback& callback) {
    if (!success) {
        callback(code, message, nullptr, false);
        return;
    }
    Result<std::shared_ptr<const Texture>> texture =
        SharedByUrl(url, &UrlObjectStore::LoadTexture2D, &UrlObjectStore::AddTexture2D,
                    [&] { return MakeTexture(url, path, maxSize, limits.maxPictureBytes); });
    if (!texture) {
        callback(MotionCode::EXEC_ERROR, texture.error().message, nullptr, false);
        return;
    }
    callback(code, message, std::move(*texture), true);
}

// Builds on the texture download, so the file passes through onTextureFile first and the sprite is
// made from the texture that it delivers.
void HttpUtility::DownloadSprite(std::string url, int maxSize, bool clip, SpriteCallback callback) {
    DownloadTexture2D(url, maxSize,
                      [this, url, clip, callback = std::move(callback)](
                          std::int64_t code, const std::string& message, std::shared_ptr<const Texture> texture,
                          bool success) { onSpriteTexture(url, clip, code, message, texture, success, callback); });
}

void HttpUtility::onSpriteTexture(const std::string& url, bool clip, std::int64_t code, const std::string& message,
                                  const std::shared_ptr<const Texture>& texture, bool success,
                                  const SpriteCallback& callback) {
    if (!success || !texture) {
        callback(code, message, nullptr, false);
        return;
    }
    Result<std::shared_ptr<const Sprite>> sprite =
        SharedByUrl(url, &UrlObjectStore::LoadSprite, &UrlObjectStore::AddSprite,
                    [&] { return Result<std::shared_ptr<const Sprite>>(MakeSprite(url, texture, clip)); });
    callback(code, message, std::move(*sprite), true);
}

void HttpUtility::FileInfo(std::string url, bool cached, std::string cacheFile, SizeCallback callback) {
    StartCoroutine(fileInfoTask(std::move(url), cached, std::move(cacheFile), std::move(callback)));
}

// The parameters are values because the coroutine goes on after FileInfo has returned; references
// to the caller's strings would dangle. The HEAD request is tried once, without the queue's
// retries.
Task HttpUtility::fileInfoTask(std::string url, bool cached, std::string cacheFile, SizeCallback callback) {
    if (url.empty()) {
        SafeCall("FileInfo", callback, 404, "Url Error", ByteSize(0), false);
        co_return;
    }
    if (cached) {
        Result<fs::path> local = URLToLocal(url, cacheFile, false);
        std::error_code error;
        if (local && fs::is_regular_file(*local, error)) {
            const auto length = static_cast<double>(fs::file_size(*local, error));
            // file_size returns a huge value when it fails, for instance if the file has just
            // vanished, so the size becomes 0 in that case.
            SafeCall("FileInfo", callback, 0, "cached", ByteSize(error ? 0.0 : length), true);
            co_return;
        }
    }
    HttpRequest request;
    request.method = HttpRequest::Method::Head;
    request.url = url;
    request.timeout = limits.requestTimeout;
    WebRequest web = WebRequest::Send(std::move(request));
    Result<HttpResponse> response = co_await web;
    const TransferOutcome outcome = ReadOutcome(response);
    // Clears the error for successful statuses other than 200, which ReadOutcome marks as failed;
    // a missing response or a real failure keeps its text.
    std::string error = outcome.status == 200 || !response || !response->IsSuccess() ? outcome.error : "";
    // The starting value -1 catches what from_chars cannot store: for an empty or overflowing
    // number length stays -1 and is refused. "1024" parses to the end and is accepted; "12a" stops
    // at the 'a' and is refused.
    std::int64_t length = -1;
    if (error.empty()) {
        const std::optional<std::string> header = response->Header("Content-Length");
        const char* end = header ? header->data() + header->size() : nullptr;
        if (!header || std::from_chars(header->data(), end, length).ptr != end || length < 0)
            error = "the reply has no readable Content-Length";
    }
    if (!error.empty()) {
        Log::Error("FileInfo: {}: {}", ForLog(url), error);
        SafeCall("FileInfo", callback, outcome.status, error, ByteSize(0), false);
        co_return;
    }
    Log::Info("获取大小{}", length);
    SafeCall("FileInfo", callback, outcome.status, "", ByteSize(static_cast<double>(length)), true);
}

// Together with the permanent worker this allows ten downloads at a time. Each further call adds
// another nine, as running workers are not counted.
void HttpUtility::AccelerateDownload() {
    for (int i = 0; i < ACCELERATE_WORKERS; ++i)
        StartCoroutine(downloadWorker(false));
}

Task HttpUtility::downloadWorker(bool isPermanent) {
    while (true) {
        if (downloadQueue.empty())
            co_await WaitUntil([this] { return !downloadQueue.empty(); });
        // Several workers can wait on the same queue, and another may have taken the item before
        // this one resumes, so the queue is checked again before front() is used.
        if (!downloadQueue.empty()) {
            DownloadBody body = std::move(downloadQueue.front());
            downloadQueue.pop_front();
            co_await runDownload(std::move(body));
        }
        if (!isPermanent && downloadQueue.empty()) {
            Log::Info("Download ACC Task End.");
            co_return;
        }
    }
}

// Settles the cheap cases first: an empty URL, a refused path, then a cached copy, which is
// delivered with code 0 and no transfer. What remains either joins a running transfer to the same
// path or starts one.
Task HttpUtility::runDownload(DownloadBody body) {
    if (body.url.empty()) {
        Deliver(body, 404, "Url Error", "", false);
        co_return;
    }
    Result<fs::path> local = URLToLocal(body.url, body.cacheFile, true);
    if (!local) {
        Deliver(body, 404, "Path Error", "", false);
        co_return;
    }
    const fs::path path = *local;
    std::error_code error;
    if (body.cached && fs::is_regular_file(path, error)) {
        Deliver(body, 0, "cached", path.string(), true);
        co_return;
    }

    DownloadOutcome outcome;
    if (auto running = downloadsInFlight.find(path); running != downloadsInFlight.end()) {
        // Copied out of the map because the worker that owns the transfer erases the entry while
        // this one is waiting. A joining download gets no running progress, only the final report
        // below.
        AsyncOperation<DownloadOutcome> shared = running->second;
        outcome = co_await shared;
    } else {
        AsyncOperation<DownloadOutcome> shared;
        // Entered before the first wait, so that another worker asking for the same path finds it;
        // two transfers would otherwise delete and write the same file.
        downloadsInFlight.emplace(path, shared);
        co_await transferFile(body, path, shared);
        downloadsInFlight.erase(path);
        // Ready at this point, because every way out of transferFile's loop leads to
        // outcome.Complete.
        outcome = shared.Value();
    }
    // Reported after a failure as well: a share of 1 means that the transfer has ended, and the
    // delivery that follows tells whether it succeeded.
    SafeCall("download progress", body.progress, outcome.bytes, 1.0f);
    if (outcome.success)
        Deliver(body, 0, "success", path.string(), true);
    else
        Deliver(body, outcome.status, outcome.error, "", false);
}

Task HttpUtility::transferFile(DownloadBody body, fs::path path, AsyncOperation<DownloadOutcome> outcome) {
    const std::string logUrl = ForLog(body.url);
    DownloadOutcome result;
    int attempts = 0;
    int uncounted = 0;
    while (true) {
        std::error_code error;
        // Each attempt starts from an empty place, so that neither an old copy nor the rest of a
        // broken attempt can pass for the new file.
        fs::remove(path, error);
        if (error)
            Log::Warn("DownloadFile: cannot delete {}: {}", path.string(), error.message());
        // symlink_status looks at the entry itself, so a link whose target is missing still counts
        // as occupying the path; a plain exists would follow it and report nothing there.
        if (fs::exists(fs::symlink_status(path, error))) {
            // A path that cannot be freed would hold this worker for good.
            result = {MotionCode::HTTP_ERROR, "the cache path cannot be freed", 0, false};
            break;
        }
        Log::Info("DownloadFile Start: {}, Retry: {}.", logUrl, attempts);
        HttpRequest request;
        request.url = body.url;
        request.toFile = path;
        request.timeout = limits.downloadTimeout;
        request.idleTimeout = limits.downloadIdleTimeout;
        request.lowSpeedBytesPerSecond = limits.downloadLowestBytesPerSecond;
        request.lowSpeedWindow = limits.downloadSpeedWindow;
        request.maxReplyBytes = body.maxBytes;
        WebRequest web = WebRequest::Send(std::move(request));
        while (!web.IsDone()) {
            co_await WaitForSecondsRealtime(PROGRESS_INTERVAL_SECONDS);
            const std::uint64_t received = web.ReceivedBytes();
            // The transfer may have finished during the wait, and its last report belongs to
            // runDownload. The check for zero also protects the subtraction and division below.
            if (web.IsDone() || received == 0 || !body.progress)
                continue;
            // A running transfer never reports its full size; the last report does.
            const double share = static_cast<double>(received - 1) / static_cast<double>(received);
            // With 1000 bytes received and a progress of 1.0 this reports 999 bytes and 0.999, so
            // full progress is left to the report made after the end.
            SafeCall("download progress", body.progress, received - 1,
                     static_cast<float>(web.DownloadProgress() * share));
        }
        const TransferOutcome read = ReadOutcome(web.Completion().Value());
        result = {read.status, read.error, web.ReceivedBytes(), false};
        ++attempts;
        Log::Info("DownloadFile Finish: {}, Error: {}, Result: {}, Retry: {}.", logUrl, read.error, read.status,
                  attempts);
        if (read.status == 200) {
            if (fs::is_regular_file(path, error)) {
                result.success = true;
                break;
            }
            Log::Warn("File Not Exist {}", path.string());
            // A 200 without a file is a failure for the caller, so the status must not stay 200.
            result.status = MotionCode::HTTP_ERROR;
            // Such attempts do not count, but only a few times, so that the worker always ends.
            if (uncounted < RETRY_TIME) {
                ++uncounted;
                --attempts;
            }
        }
        // Allows four counted attempts, the first and RETRY_TIME repeats. If every reply is 200
        // but no file appears, three uncounted attempts come first, which makes seven transfers at
        // most.
        if (attempts > RETRY_TIME)
            break;
    }
    // A partial file left here would satisfy the cached check of a later download and be delivered
    // as complete.
    if (!result.success) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    // Wakes the downloads that joined this transfer and gives runDownload its value, on failure as
    // well as on success.
    outcome.Complete(result);
}

void HttpUtility::Deliver(const DownloadBody& body, std::int64_t code, const std::string& message,
                          const std::string& path, bool success) {
    SafeCall("download", body.callback, code, message, path, success);
}

fs::path HttpUtility::persistentDataPath() { return DataFolder::Path(); }

// Turns a URL or an explicit cache name into a path below the data folder. A refused name returns
// before the disk is touched, and without makeDir nothing is created or cleared, which the checks
// and the size query rely on.
Result<fs::path> HttpUtility::URLToLocal(const std::string& url, const std::string& cacheFile, bool makeDir) {
    const fs::path root = persistentDataPath();
    const std::string name = cacheFile.empty() ? CachePath::NameFromUrl(url) : cacheFile;
    Result<fs::path> path = CachePath::Resolve(root, name);
    if (!path) {
        Log::Error("URLToLocal: {}", path.error().message);
        return path.error();
    }
    if (!makeDir)
        return path;
    // CreatePath logs its own failure, so the error is only passed on here. The parent folder has
    // to exist before a transfer can write the file.
    if (Result<void> folder = CreatePath(path->parent_path()); !folder)
        return folder.error();
    if (Result<void> cleared = CachePath::ClearFolderAt(root, *path); !cleared) {
        Log::Error("URLToLocal: {}", cleared.error().message);
        return cleared.error();
    }
    return path;
}

Result<void> HttpUtility::CreatePath(const fs::path& folder) {
    Result<void> created = CachePath::CreateFolder(persistentDataPath(), folder);
    if (!created)
        Log::Error("CreatePath: {}", created.error().message);
    return created;
}

// False covers a refused name as well as a digest that does not match, so the caller can treat
// both as a copy to be fetched again.
bool HttpUtility::CheckMD5(const std::string& url, const std::string& cacheFile, const std::string& md5) {
    std::optional<fs::path> path = CheckedCopy(url, cacheFile);
    return path && FileStamp::MatchesDigest(*path, md5, ForLog(url));
}

bool HttpUtility::CheckModify(const std::string& url, const std::string& cacheFile, std::int64_t ticks) {
    std::optional<fs::path> path = CheckedCopy(url, cacheFile);
    return path && FileStamp::MatchesWriteTicks(*path, ticks, ForLog(url));
}
