/*
 * Puts a depth scan in front of nlohmann's parser and turns its parse errors into failures, so
 * callers check an Outcome instead of catching.
 */
#include "standin/JsonInput.h"

#include <fmt/format.h>

namespace standin {

// Balance is not checked: "]]" just takes depth to -2, and the parser reports the error.
bool JsonInput::IsTooDeep(std::string_view text) {
    int depth = 0;
    bool isInString = false;
    bool isEscaped = false;
    for (const char c : text) {
        if (isInString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (isEscaped)
                isEscaped = false;
            else if (c == '\\')
                isEscaped = true;
            else if (c == '"')
                isInString = false;
        } else if (c == '"') {
            isInString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 128, the 128th open bracket passes and the 129th is refused.
            if (++depth > MAX_DEPTH)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

template<typename Json> Outcome<Json> JsonInput::ParseAs(std::string_view text, const std::string& what) {
    if (IsTooDeep(text))
        return Outcome<Json>::Failure(fmt::format("{} nests deeper than {} levels", what, MAX_DEPTH));
    try {
        // parse_error derives from exception, so its handler must come first to report the byte.
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return Outcome<Json>::Failure(fmt::format("{} is no JSON: syntax error at byte {}", what, e.byte));
    } catch (const nlohmann::json::exception& e) {
        return Outcome<Json>::Failure(fmt::format("{} is no JSON (json error {})", what, e.id));
    }
}

Outcome<nlohmann::json> JsonInput::Parse(std::string_view text, const std::string& what) {
    return ParseAs<nlohmann::json>(text, what);
}

Outcome<nlohmann::ordered_json> JsonInput::ParseOrdered(std::string_view text, const std::string& what) {
    return ParseAs<nlohmann::ordered_json>(text, what);
}

} // namespace standin
