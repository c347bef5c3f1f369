/*
 * Builds the address and body text of a request, adding a random value r. A GET carries r and the
 * query in its address and has no body; other methods keep the address as it is and carry r in the
 * body, as a form field or as the last member of a JSON object. URL() and BODY() draw r anew on
 * each call, so a caller that needs the same text twice must keep it.
 */
#include "transport/HttpBody.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/store/JsonObjectRewriter.h"
#include "platform/store/JsonText.h"
#include "platform/store/JsonWriter.h"
#include "transport/ContentType.h"

namespace {

// isspace is undefined for negative values, hence the cast for bytes above 127.
std::string_view TrimmedStart(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// r as a JSON number in the text it was drawn as: the JSON writer's round-trip form of the parsed
// double is at times 17 digits long (0.10317079999999999 for 0.1031708).
std::string RText(const std::string& r) {
    // Text that is not entirely a finite number, such as "", "1x" or "inf", becomes 0 so that the
    // body stays valid JSON. ".5" is turned away separately, because from_chars accepts it and
    // JSON does not.
    double value = 0;
    const auto [end, error] = std::from_chars(r.data(), r.data() + r.size(), value);
    if (error != std::errc() || end != r.data() + r.size() || !std::isfinite(value) || r.front() == '.')
        return "0";
    return r;
}

// The text of an object written compactly, with r as its last member, in the same buffer.
std::string EndWithR(std::string text, const std::string& r) {
    // The text must end with the object's brace. "{}" becomes {"r":0.5} without a comma, and
    // {"a":1} becomes {"a":1,"r":0.5}.
    text.pop_back(); // the closing brace
    if (text.size() > 1)
        text += ',';
    text += "\"r\":";
    text += RText(r);
    text += '}';
    return text;
}

// An r already in the object is removed first, so the name does not appear twice.
std::string WithR(nlohmann::ordered_json object, const std::string& r) {
    object.erase("r");
    return EndWithR(JsonWriter::Write(object), r);
}

} // namespace

HttpBody::HttpBody(std::string address, std::string verb, std::string content, std::string authorization,
                   std::string type, HttpHeaders extraHeaders, RawCallback completion)
    : url(std::move(address)), method(std::move(verb)), body(std::move(content)), token(std::move(authorization)),
      contentType(std::move(type)), headers(std::move(extraHeaders)), callback(std::move(completion)) {}

std::string HttpBody::URL() const { return URLWith(url, method, body, DrawR()); }

std::string HttpBody::BODY() const { return BodyWith(body, method, contentType, DrawR()); }

std::string HttpBody::DrawR() { return fmt::format("{:.7g}", Random::Value()); }

std::string HttpBody::URLWith(const std::string& url, const std::string& method, const std::string& query,
                              const std::string& r) {
    // With r 0.5 and the query "a=1" the address ends in "?r=0.5&a=1".
    if (method != "GET")
        return url;
    return url + "?r=" + r + "&" + query;
}

std::string HttpBody::BodyWith(const std::string& body, const std::string& method, const std::string& contentType,
                               const std::string& r) {
    if (method == "GET")
        return "";
    // "a=1" becomes "a=1&r=0.5"; an empty form is just "r=0.5".
    if (contentType == ContentType::FORM_DATA)
        return body.empty() ? "r=" + r : body + "&r=" + r;
    const std::string_view trimmed = TrimmedStart(body);
    // A blank body is sent as an object that holds only r.
    if (trimmed.empty())
        return WithR(nlohmann::ordered_json::object(), r);
    // An array has no place for a named member, so it goes out unchanged.
    if (trimmed.front() == '[')
        return body;
    // Room for the member r, which is at most a few dozen bytes.
    if (std::optional<std::string> text = JsonObjectRewriter::Compact(trimmed, "r", 32))
        return EndWithR(std::move(*text), r);
    // Reached when the rewriter gives no text. The ordered parse keeps the members in the order
    // they were written.
    Result<nlohmann::ordered_json> object = JsonText::ParseOrdered(trimmed, "the body");
    if (!object || !object->is_object()) {
        Log::Warn("HttpBody: a {} body that is no JSON object is sent without r", contentType);
        return body;
    }
    return WithR(std::move(*object), r);
}
