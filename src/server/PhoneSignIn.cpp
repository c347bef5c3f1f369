/*
 * Sends the two account-server requests of a phone sign-in, both to the games path with the number
 * appended. SendCode treats a reply and a failure alike, while CheckCode passes a reply to its
 * callback and leaves failures to onError. Neither waits: true means the request was handed to the
 * client, and the result comes through the callbacks.
 */
#include "server/PhoneSignIn.h"

#include <nlohmann/json.hpp>

#include "transport/ContentType.h"
#include "transport/HttpUtility.h"
#include "transport/ZumiroRequest.h"

bool PhoneSignIn::SendCode(const std::string& phone, std::function<void()> done) {
    HttpUtility* http = HttpUtility::Instance();
    if (!http)
        return false;
    // Both ends of the request finish the same way; the reply body is not read.
    http->ZumiroPost(
        std::string(ZumiroRequest::urlGames) + phone, "", "", ContentType::JSON, {},
        [done](std::int64_t, const std::string&, bool) {
            if (done)
                done();
        },
        [done](const std::string&) {
            if (done)
                done();
        });
    return true;
}

std::string PhoneSignIn::CheckBody(const std::string& code) {
    nlohmann::ordered_json body;
    // An ordered_json keeps keys in the order they are assigned, so swapping these two lines would
    // change the text sent.
    body["captcha"] = code;
    body["from"] = CLIENT_NAME;
    return body.dump();
}

bool PhoneSignIn::CheckCode(const std::string& phone, const std::string& code, CheckCallback callback,
                            ErrorCallback onError) {
    HttpUtility* http = HttpUtility::Instance();
    if (!http)
        return false;
    http->ZumiroPatch<ZumiroData<AuthData>>(
        std::string(ZumiroRequest::urlGames) + phone, CheckBody(code), "", ContentType::JSON, {},
        [callback](std::int64_t, const std::string& message, const ZumiroData<AuthData>& reply, bool isSuccess) {
            if (callback)
                callback(reply, isSuccess, message);
        },
        std::move(onError));
    return true;
}
