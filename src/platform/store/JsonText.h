#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

// Parses JSON text that comes from outside: replies, files of the data folder, templates and
// manifests. nlohmann copies, compares and converts values recursively, so a value nested very
// deep would overflow the stack; nesting beyond MAX_DEPTH is refused before any value is built.
// Errors name what was read and why, never a fragment of the text, which may hold a credential.
namespace JsonText {

inline constexpr int MAX_DEPTH = 128;

// Ok when no array or object nests deeper than MAX_DEPTH; brackets inside strings do not count.
// Text that is no JSON may pass: the parser refuses it.
[[nodiscard]] Result<void> CheckDepth(std::string_view text, std::string_view what);

// nlohmann's failure in words that quote nothing of the text: its id, and for a syntax error
// the byte where it stopped.
std::string Reason(const nlohmann::json::exception& error);

template<typename Json = nlohmann::json> Result<Json> ParseAs(std::string_view text, std::string_view what) {
    if (Result<void> depth = CheckDepth(text, what); !depth)
        return depth.error();
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return Error::BadData(fmt::format("{} is not JSON: {}", what, Reason(e)));
    }
}

// Ok when the text parses, as Parse would, without building a value; the error is Parse's.
[[nodiscard]] Result<void> Check(std::string_view text, std::string_view what);

// Whether JSON text that Check accepts holds an object (rather than an array or a scalar).
bool IsObjectText(std::string_view text);

// The same JSON without the whitespace between its tokens; strings are kept byte for byte.
std::string Compact(std::string_view text);

inline Result<nlohmann::json> Parse(std::string_view text, std::string_view what) {
    return ParseAs<nlohmann::json>(text, what);
}

inline Result<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string_view what) {
    return ParseAs<nlohmann::ordered_json>(text, what);
}

} // namespace JsonText
