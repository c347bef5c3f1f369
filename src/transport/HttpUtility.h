#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "base/SingletonBehaviour.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Event.h"
#include "platform/core/Result.h"
#include "platform/core/Task.h"
#include "platform/media/Sprite.h"
#include "platform/media/Texture.h"
#include "platform/net/HttpRequest.h"
#include "platform/store/Json.h"
#include "transport/ByteSize.h"
#include "transport/ContentType.h"
#include "transport/DownloadBody.h"
#include "transport/HttpBody.h"
#include "transport/MotionCode.h"
#include "transport/MotionData.h"
#include "transport/ReplyCallback.h"

namespace messages {
class M0414_HeartbeatResp;
}

// The reply callback of a request that decodes T (code, message, data, success); for void, of a
// plain request that hands over the text (code, text, success).
template<typename T> struct HttpReplyOf {
    using Callback = ReplyCallback<std::int64_t, const std::string&, const T&, bool>;
};
template<> struct HttpReplyOf<void> { using Callback = ReplyCallback<std::int64_t, const std::string&, bool>; };

// The one HTTP client of the system. API requests to the game server and the account server go
// through a single queue, strictly one at a time in queue order, with the shared headers, a random
// "r", up to RETRY_TIME attempts 1 s apart and a decoded reply envelope; file downloads go through
// a second queue. Every callback runs on the main thread. Once the account is signed in elsewhere
// (kick-off), API requests end silently until this device signs in again (a new device number);
// once the client is terminated, for the rest of its life.
// Created by start-up, kept across scene loads; a restart makes a fresh one.
class HttpUtility final : public SingletonBehaviour<HttpUtility> {
public:
    // DataCallback<void> is TextCallback: the request forms below are plain unless given a T.
    template<typename T> using DataCallback = typename HttpReplyOf<T>::Callback; // code, message, data, success
    using TextCallback = HttpReplyOf<void>::Callback;                            // code, text, success
    using ErrorCallback = std::function<void(const std::string&)>;
    using TextureCallback = std::function<void(std::int64_t, const std::string&, std::shared_ptr<const Texture>, bool)>;
    using SpriteCallback = std::function<void(std::int64_t, const std::string&, std::shared_ptr<const Sprite>, bool)>;
    using TextFileCallback = std::function<void(std::int64_t, const std::string&, const std::string&, bool)>;
    using SizeCallback = std::function<void(std::int64_t, const std::string&, ByteSize, bool)>;

    static constexpr std::int32_t RETRY_TIME = 3;
    static constexpr int ACCELERATE_WORKERS = 9;

    // The size caps of what is received, by kind; a bundle's cap is its size in the digest list.
    static constexpr std::uint64_t MAX_REPLY_BYTES = 16ull * 1024 * 1024;      // an API reply
    static constexpr std::uint64_t MAX_TEXT_BYTES = 8ull * 1024 * 1024;        // a list or table
    static constexpr std::uint64_t MAX_PICTURE_BYTES = 32ull * 1024 * 1024;    // a picture
    static constexpr std::uint64_t MAX_FILE_BYTES = 2ull * 1024 * 1024 * 1024; // a file of no declared size

    // Bounds on the outside world, in real time, so that one stalled, slow or endless peer cannot
    // hold a queue or fill the disk.
    struct Limits {
        std::chrono::milliseconds requestTimeout{20'000};       // an API request (also HEAD)
        std::chrono::milliseconds downloadIdleTimeout{30'000};  // a download that receives nothing
        std::chrono::milliseconds downloadTimeout{30 * 60'000}; // a whole download
        std::uint64_t downloadLowestBytesPerSecond = 1024;      // a download, over each window
        std::chrono::milliseconds downloadSpeedWindow{30'000};
        std::uint64_t maxReplyBytes = MAX_REPLY_BYTES;
        std::uint64_t maxTextBytes = MAX_TEXT_BYTES;
        std::uint64_t maxPictureBytes = MAX_PICTURE_BYTES; // also for the file read for decoding
        std::uint64_t maxFileBytes = MAX_FILE_BYTES;
        std::chrono::milliseconds retryInterval{1000}; // between the attempts of an API request
    };

    // The reply notice (code, message): every decoded game-server reply, every failed request
    // without onError, and -100 for every reply that could not be handled.
    static inline Event<std::int64_t, const std::string&> motionNotify;
    // Raises the reply notice for a game-server envelope that the caller of a plain request
    // decoded itself (the configuration store reads its tables so).
    static void NoticeReply(std::int64_t code, const std::string& message) { motionNotify.Raise(code, message); }
    // The device number of the current login (device identifier + "," + a random number).
    static inline std::string deviceNo;

    void Select(std::string gameHost, std::string accountUrl);
    const std::string& Host() const { return host; }
    const std::string& ZumiroURL() const { return zumiroUrl; }
    // Every request not yet answered, and every later one, ends without any callback.
    void Termiate();
    bool IsKickedOff() const { return kickOff; }
    bool IsAlive() const { return alive; }
    // Makes a new device number at a sign-in; it also ends a kick-off of the live client.
    static void RefreshDeviceNo();
    // Subscribed to the room client's heartbeat replies: role id 0 means signed in elsewhere.
    void OnHeartbeat(const messages::M0414_HeartbeatResp& reply);

    void SetLimits(Limits value) { limits = value; }
    const Limits& GetLimits() const { return limits; }
    std::size_t QueuedRequests() const { return requestQueue.size(); }

    // The game server. Typed forms decode the envelope MotionData<T>; plain forms hand over the text.
    template<typename T = void>
    void GetData(const std::string& path, const std::string& query, const std::string& token, HttpHeaders headers,
                 DataCallback<T> callback, ErrorCallback onError = {}) {
        Send<T>(Server::Game, Method::Get, path, query, token, ContentType::FORM_DATA, std::move(headers),
                std::move(callback), std::move(onError));
    }
    template<typename T = void>
    void PostData(const std::string& path, const std::string& body, const std::string& token,
                  const std::string& contentType, HttpHeaders headers, DataCallback<T> callback,
                  ErrorCallback onError = {}) {
        Send<T>(Server::Game, Method::Post, path, body, token, contentType, std::move(headers), std::move(callback),
                std::move(onError));
    }
    template<typename T = void>
    void PutData(const std::string& path, const std::string& body, const std::string& token,
                 const std::string& contentType, HttpHeaders headers, DataCallback<T> callback,
                 ErrorCallback onError = {}) {
        Send<T>(Server::Game, Method::Put, path, body, token, contentType, std::move(headers), std::move(callback),
                std::move(onError));
    }
    template<typename T = void>
    void PatchData(const std::string& path, const std::string& body, const std::string& token,
                   const std::string& contentType, HttpHeaders headers, DataCallback<T> callback,
                   ErrorCallback onError = {}) {
        Send<T>(Server::Game, Method::Patch, path, body, token, contentType, std::move(headers), std::move(callback),
                std::move(onError));
    }
    template<typename T = void>
    void DeleteData(const std::string& path, const std::string& body, const std::string& token,
                    const std::string& contentType, HttpHeaders headers, DataCallback<T> callback,
                    ErrorCallback onError = {}) {
        Send<T>(Server::Game, Method::Delete, path, body, token, contentType, std::move(headers), std::move(callback),
                std::move(onError));
    }

    // The account server. Typed forms decode the whole reply as T (in practice ZumiroData<T>).
    template<typename T = void>
    void ZumiroGet(const std::string& path, const std::string& query, const std::string& token,
                   const std::string& contentType, HttpHeaders headers, DataCallback<T> callback,
                   ErrorCallback onError = {}) {
        Send<T>(Server::Account, Method::Get, path, query, token, contentType, std::move(headers), std::move(callback),
                std::move(onError));
    }
    template<typename T = void>
    void ZumiroPost(const std::string& path, const std::string& query, const std::string& token,
                    const std::string& contentType, HttpHeaders headers, DataCallback<T> callback,
                    ErrorCallback onError = {}) {
        Send<T>(Server::Account, Method::Post, path, query, token, contentType, std::move(headers), std::move(callback),
                std::move(onError));
    }
    template<typename T = void>
    void ZumiroPatch(const std::string& path, const std::string& query, const std::string& token,
                     const std::string& contentType, HttpHeaders headers, DataCallback<T> callback,
                     ErrorCallback onError = {}) {
        Send<T>(Server::Account, Method::Patch, path, query, token, contentType, std::move(headers),
                std::move(callback), std::move(onError));
    }
    template<typename T = void>
    void ZumiroPut(const std::string& path, const std::string& query, const std::string& token,
                   const std::string& contentType, HttpHeaders headers, DataCallback<T> callback,
                   ErrorCallback onError = {}) {
        Send<T>(Server::Account, Method::Put, path, query, token, contentType, std::move(headers), std::move(callback),
                std::move(onError));
    }

    // File downloads into the data folder. A reply longer than maxBytes fails the transfer; zero
    // means the cap of files without a declared size (Limits::maxFileBytes).
    void DownloadFile(std::string url, bool cached, std::string cacheFile, DownloadBody::Callback callback,
                      DownloadBody::Progress progress = {}, std::uint64_t maxBytes = 0);
    // Downloads afresh to the cache name and hands over the file's whole text.
    void DownloadText(std::string url, std::string cacheFile, TextFileCallback callback);
    // A picture as a texture no larger than maxSize pixels on its longer side, shared by URL
    // through UrlObjectStore (unshared while no loader has opened the store).
    void DownloadTexture2D(std::string url, int maxSize, TextureCallback callback);
    // An icon image over the whole texture, or with clip over its centred square, shared by URL;
    // the holder returns it with UrlObjectStore::ReleaseSprite.
    void DownloadSprite(std::string url, int maxSize, bool clip, SpriteCallback callback);
    // The size of the cached copy, or of the remote file from a HEAD request.
    void FileInfo(std::string url, bool cached, std::string cacheFile, SizeCallback callback);
    // Starts ACCELERATE_WORKERS more download workers that end once the queue is empty.
    void AccelerateDownload();
    std::size_t QueuedDownloads() const { return downloadQueue.size(); }

    // Cache paths below the data folder; refused names are logged and yield an error.
    static std::filesystem::path persistentDataPath();
    static Result<std::filesystem::path> URLToLocal(const std::string& url, const std::string& cacheFile, bool makeDir);
    static Result<void> CreatePath(const std::filesystem::path& folder);
    static bool CheckMD5(const std::string& url, const std::string& cacheFile, const std::string& md5);
    static bool CheckModify(const std::string& url, const std::string& cacheFile, std::int64_t ticks);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // What a download ended with; shared with a second download of the same path.
    struct DownloadOutcome {
        std::int64_t status = 0;
        std::string error;
        std::uint64_t bytes = 0;
        bool success = false;
    };

    using Method = HttpRequest::Method;
    // Where a request goes, and so how its reply is decoded: the game server's replies are
    // MotionData envelopes, the account server's are decoded whole.
    enum class Server { Game, Account };

    template<typename T>
    void Send(Server server, Method method, const std::string& path, const std::string& body, const std::string& token,
              const std::string& contentType, HttpHeaders headers, DataCallback<T> callback, ErrorCallback onError) {
        Enqueue((server == Server::Game ? host : zumiroUrl) + path, method, body, token, contentType,
                std::move(headers), Decoder<T>(server, std::move(callback), std::move(onError)));
    }
    template<typename T> HttpBody::RawCallback Decoder(Server server, DataCallback<T> callback, ErrorCallback onError) {
        if constexpr (std::is_void_v<T>) {
            return PlainDecoder(std::move(callback), std::move(onError));
        } else {
            if (server == Server::Game)
                return EnvelopeDecoder<T>(std::move(callback), std::move(onError));
            return AccountDecoder<T>(std::move(callback), std::move(onError));
        }
    }
    void Enqueue(std::string url, Method method, std::string body, std::string token, std::string contentType,
                 HttpHeaders headers, HttpBody::RawCallback callback);
    bool IsStopped() const { return kickOff || !alive; }
    // A failed request: onError when given (true), else the notice (false).
    bool ReportFailure(const std::string& url, std::int64_t status, const std::string& error,
                       const ErrorCallback& onError) const;
    static void LogReply(std::int64_t status, const std::string& error);

    template<typename T> HttpBody::RawCallback EnvelopeDecoder(DataCallback<T> callback, ErrorCallback onError) {
        return [this, callback = std::move(callback),
                onError = std::move(onError)](const std::string& url, const std::string& reply, std::int64_t status,
                                              const std::string& error) -> Result<void> {
            LogReply(status, error);
            if (IsStopped())
                return Ok{};
            if (status != 200)
                return ReportFailure(url, status, error, onError) ? Result<void>(Ok{})
                                                                  : callback(status, error, T{}, false);
            Result<MotionData<T>> envelope = DecodeMotionData<T>(reply);
            if (!envelope)
                return envelope.error();
            motionNotify.Raise(envelope->code, envelope->Message());
            return callback(envelope->code, envelope->Message(), envelope->data, envelope->success);
        };
    }

    template<typename T> HttpBody::RawCallback AccountDecoder(DataCallback<T> callback, ErrorCallback onError) {
        return [this, callback = std::move(callback),
                onError = std::move(onError)](const std::string& url, const std::string& reply, std::int64_t status,
                                              const std::string& error) -> Result<void> {
            LogReply(status, error);
            if (status != 200)
                return ReportFailure(url, status, error, onError) ? Result<void>(Ok{})
                                                                  : callback(status, error, T{}, false);
            Result<T> record = DecodeJson<T>(std::string_view(reply));
            if (!record)
                return record.error();
            return callback(200, "success", *record, true);
        };
    }

    HttpBody::RawCallback PlainDecoder(TextCallback callback, ErrorCallback onError);

    Task requestLoop();
    Task runRequest(HttpBody body);
    void onMotionData(std::int64_t code, const std::string& message);

    Task downloadWorker(bool isPermanent);
    Task runDownload(DownloadBody body);
    Task transferFile(DownloadBody body, std::filesystem::path path, AsyncOperation<DownloadOutcome> outcome);
    Task fileInfoTask(std::string url, bool cached, std::string cacheFile, SizeCallback callback);
    void onTextureFile(const std::string& url, int maxSize, std::int64_t code, const std::string& message,
                       const std::string& path, bool success, const TextureCallback& callback);
    void onSpriteTexture(const std::string& url, bool clip, std::int64_t code, const std::string& message,
                         const std::shared_ptr<const Texture>& texture, bool success, const SpriteCallback& callback);
    static void Deliver(const DownloadBody& body, std::int64_t code, const std::string& message,
                        const std::string& path, bool success);

    std::string host;
    std::string zumiroUrl;
    bool kickOff = false;
    bool alive = true;
    Limits limits;
    std::deque<HttpBody> requestQueue;
    std::deque<DownloadBody> downloadQueue;
    // Downloads running now by local path, so that a second one of the same path shares the transfer.
    std::map<std::filesystem::path, AsyncOperation<DownloadOutcome>> downloadsInFlight;
    SubscriptionSet subscriptions;
};
