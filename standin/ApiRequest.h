#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "standin/Outcome.h"

namespace standin {

// One request to the game API, the account API or the version server, as its handler sees it.
struct ApiRequest {
    std::string method;
    std::string path;   // below the API's base URL, beginning with "/"
    std::string pathId; // what follows a route ending in "/" ("7" of "/equipment/status/7"), else ""
    std::string contentType;
    std::string token; // the "Authorization" header, "" when absent
    std::string body;
    std::multimap<std::string, std::string> headers; // names in lower case
    std::multimap<std::string, std::string> fields;  // the query, or a form body, decoded

    std::optional<std::string> Header(std::string_view name) const; // any case
    // The body as JSON; the failure text says why it is not.
    Outcome<nlohmann::json> Json() const;
    // A JSON body nested too deep to be read; such a request is refused with 400.
    bool IsTooDeep() const;
    // A field of the query, the form body or the top-level JSON object, in that order.
    // JSON strings come back unquoted, other JSON values as their JSON text.
    std::optional<std::string> Field(std::string_view name) const;
};

} // namespace standin
