/*
 * Looks up request values for the handlers. Header names are lowered to match the stored keys, and
 * Field tries the decoded fields before it parses the body as JSON, which it does anew on each
 * such call.
 */
#include "standin/ApiRequest.h"

#include <algorithm>
#include <cctype>

#include "standin/JsonInput.h"

namespace standin {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

} // namespace

std::optional<std::string> ApiRequest::Header(std::string_view name) const {
    auto found = headers.find(Lower(name));
    if (found == headers.end())
        return std::nullopt;
    return found->second;
}

Outcome<nlohmann::json> ApiRequest::Json() const { return JsonInput::Parse(body, "the body"); }

bool ApiRequest::IsTooDeep() const {
    // Form bodies and queries are no JSON; only a body that opens like JSON is counted.
    const std::size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || (body[first] != '{' && body[first] != '['))
        return false;
    return JsonInput::IsTooDeep(body);
}

std::optional<std::string> ApiRequest::Field(std::string_view name) const {
    if (auto found = fields.find(std::string(name)); found != fields.end())
        return found->second;
    Outcome<nlohmann::json> json = Json();
    if (!json || !json->is_object())
        return std::nullopt;
    auto member = json->find(name);
    if (member == json->end())
        return std::nullopt;
    if (member->is_string())
        return member->get<std::string>();
    // The number 7 comes back as "7" and null as the text "null", so a null member still counts as
    // present.
    return member->dump();
}

} // namespace standin
