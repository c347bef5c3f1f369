#include "transport/HttpBody.h"

#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/store/JsonText.h"
#include "transport/ContentType.h"

namespace {

std::string_view TrimmedStart(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// r as a JSON number: a whole number stays whole, other values keep their short decimal form.
nlohmann::ordered_json RNumber(const std::string& r) {
    double value = 0;
    std::from_chars(r.data(), r.data() + r.size(), value);
    if (value == 0.0 || value == 1.0)
        return static_cast<int>(value);
    return value;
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
    if (method != "GET")
        return url;
    return url + "?r=" + r + "&" + query;
}

std::string HttpBody::BodyWith(const std::string& body, const std::string& method, const std::string& contentType,
                               const std::string& r) {
    if (method == "GET")
        return "";
    if (contentType == ContentType::FORM_DATA)
        return body.empty() ? "r=" + r : body + "&r=" + r;
    const std::string_view trimmed = TrimmedStart(body);
    if (trimmed.empty())
        return nlohmann::ordered_json{{"r", RNumber(r)}}.dump();
    if (trimmed.front() == '[')
        return body;
    Result<nlohmann::ordered_json> object = JsonText::ParseOrdered(trimmed, "the body");
    if (!object || !object->is_object()) {
        Log::Warn("HttpBody: a {} body that is no JSON object is sent without r", contentType);
        return body;
    }
    (*object)["r"] = RNumber(r);
    return object->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
