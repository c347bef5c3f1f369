#include "transport/HttpBody.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/store/JsonText.h"
#include "platform/store/JsonWriter.h"
#include "transport/ContentType.h"

namespace {

std::string_view TrimmedStart(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// r as a JSON number in the text it was drawn as: the JSON writer's round-trip form of the parsed
// double is at times 17 digits long (0.10317079999999999 for 0.1031708).
std::string RText(const std::string& r) {
    double value = 0;
    const auto [end, error] = std::from_chars(r.data(), r.data() + r.size(), value);
    if (error != std::errc() || end != r.data() + r.size() || !std::isfinite(value) || r.front() == '.')
        return "0";
    return r;
}

// The object's text with r as its last member.
std::string WithR(nlohmann::ordered_json object, const std::string& r) {
    object.erase("r");
    std::string text = JsonWriter::Write(object);
    text.pop_back(); // the closing brace
    return text + (object.empty() ? "" : ",") + "\"r\":" + RText(r) + "}";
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
        return WithR(nlohmann::ordered_json::object(), r);
    if (trimmed.front() == '[')
        return body;
    Result<nlohmann::ordered_json> object = JsonText::ParseOrdered(trimmed, "the body");
    if (!object || !object->is_object()) {
        Log::Warn("HttpBody: a {} body that is no JSON object is sent without r", contentType);
        return body;
    }
    return WithR(std::move(*object), r);
}
