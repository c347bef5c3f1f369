#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "server/HubReply.h"
#include "transport/ContentType.h"
#include "transport/HttpUtility.h"
#include "transport/ReplyWatch.h"

enum class HubMethod { Get, Post, Delete };

// Queues one data-hub request on the HTTP client and sees that it is answered once: through the
// reply handler, through the error callback, or - when the client ended the request without
// either because it could not read the reply - through the reply handler with a failed,
// undecoded reply in the next frame. A request that a kick-off or a stopped client ended stays
// unanswered. Answers for which isCurrent is false (the account was cleared since, or the hub is
// gone) are dropped.
class HubRequest {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    using IsCurrent = std::function<bool()>;
    template<typename T> using Handler = std::function<void(const HubReply<T>&)>;

    struct Target {
        HubMethod method = HubMethod::Get;
        std::string path;
        std::string body;                            // empty for GET
        const char* contentType = ContentType::JSON; // GET requests are sent as form data
    };

    template<typename T>
    static void Queue(Target target, IsCurrent isCurrent, Handler<T> onReply, ErrorCallback onError);

private:
    static std::string Token();
    static void NoClient(const std::string& path, const std::function<void()>& answer);
};

template<typename T>
void HubRequest::Queue(Target target, IsCurrent isCurrent, Handler<T> onReply, ErrorCallback onError) {
    auto undecoded = [isCurrent, onReply] {
        if (!isCurrent())
            return;
        HubReply<T> reply;
        reply.code = MotionCode::EXEC_ERROR;
        reply.message = "the reply could not be read";
        reply.isDecoded = false;
        onReply(reply);
    };
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        NoClient(target.path, undecoded);
        return;
    }
    std::shared_ptr<ReplyWatch> answer = ReplyWatch::Make(undecoded);
    HttpUtility::DataCallback<MaybeRecord<T>> callback = [answer, isCurrent,
                                                          onReply](std::int64_t code, const std::string& message,
                                                                   const MaybeRecord<T>& data, bool success) {
        answer->MarkAnswered();
        if (!isCurrent())
            return;
        onReply(HubReply<T>{code, message, data.value, success, true});
    };
    // Without an error callback the client raises its failure notice and calls the handler.
    HttpUtility::ErrorCallback error;
    if (onError) {
        error = [answer, isCurrent, onError](const std::string& text) {
            answer->MarkAnswered();
            if (isCurrent())
                onError(text);
        };
    }
    const std::string token = Token();
    switch (target.method) {
    case HubMethod::Get:
        http->GetData<MaybeRecord<T>>(target.path, "", token, {}, std::move(callback), std::move(error));
        break;
    case HubMethod::Post:
        http->PostData<MaybeRecord<T>>(target.path, target.body, token, target.contentType, {}, std::move(callback),
                                       std::move(error));
        break;
    case HubMethod::Delete:
        http->DeleteData<MaybeRecord<T>>(target.path, target.body, token, target.contentType, {}, std::move(callback),
                                         std::move(error));
        break;
    }
}
