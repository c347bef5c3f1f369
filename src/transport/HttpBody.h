#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Result.h"
#include "platform/net/HttpRequest.h"

// One queued API request, owned by HttpUtility's request queue until it has been sent and
// answered. The random "r" that every query and body carries is drawn anew for every body,
// and once per request for a GET's URL.
class HttpBody {
public:
    // The raw completion (final URL, reply text, status, error text), wired by the queueing
    // operation to its reply decoder. An error means that handling the reply failed.
    using RawCallback = std::function<Result<void>(const std::string& url, const std::string& reply,
                                                   std::int64_t status, const std::string& error)>;

    HttpBody(std::string address, std::string verb, std::string content, std::string authorization, std::string type,
             HttpHeaders extraHeaders, RawCallback completion);

    // The URL to send: for GET url + "?r=" + r + "&" + the query, else url. Draws r.
    std::string URL() const;
    // The body to send: empty for GET; else the body with "r" added. Draws r.
    std::string BODY() const;
    const std::string& METHOD() const { return method; }
    const std::string& TOKEN() const { return token; }
    const std::string& CONTENTTYPE() const { return contentType; }
    const HttpHeaders& Headers() const { return headers; }
    const RawCallback& CALLBACK() const { return callback; }

    // A random number in 0..1 written as a short decimal of up to 7 significant digits.
    static std::string DrawR();
    // The pure forms, for a given r.
    static std::string URLWith(const std::string& url, const std::string& method, const std::string& query,
                               const std::string& r);
    // Form bodies gain "&r=" (or become "r="); a JSON array is sent unchanged; a JSON object is
    // written compactly with the member "r" added (an empty body becomes {"r":...}). A body of
    // another content type that is no JSON object is sent unchanged, with a warning.
    static std::string BodyWith(const std::string& body, const std::string& method, const std::string& contentType,
                                const std::string& r);

private:
    std::string url;
    std::string method;
    std::string body;
    std::string token;
    std::string contentType;
    HttpHeaders headers;
    RawCallback callback;
};
