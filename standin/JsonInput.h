#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "standin/Outcome.h"

namespace standin {

// Parses the JSON that reaches the stand-in: request bodies, fixtures and the records it stored.
// nlohmann copies and converts values recursively, so nesting beyond MAX_DEPTH is refused before
// a value is built; failures say what and where, never a fragment of the text.
class JsonInput {
public:
    static constexpr int MAX_DEPTH = 128;

    // True when some array or object nests deeper than MAX_DEPTH; brackets inside strings do not count.
    static bool IsTooDeep(std::string_view text);

    static Outcome<nlohmann::json> Parse(std::string_view text, const std::string& what);
    static Outcome<nlohmann::ordered_json> ParseOrdered(std::string_view text, const std::string& what);

private:
    template<typename Json> static Outcome<Json> ParseAs(std::string_view text, const std::string& what);
};

} // namespace standin
