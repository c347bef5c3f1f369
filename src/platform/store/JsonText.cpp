#include "platform/store/JsonText.h"

namespace JsonText {

Result<void> CheckDepth(std::string_view text, std::string_view what) {
    // Up to the parser's first error this count is the parser's own depth, so no value it would
    // build can be deeper than what passes here.
    int depth = 0;
    bool isInString = false;
    bool isEscaped = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (isInString) {
            if (isEscaped)
                isEscaped = false;
            else if (c == '\\')
                isEscaped = true;
            else if (c == '"')
                isInString = false;
            continue;
        }
        if (c == '"') {
            isInString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_DEPTH)
                return Error::BadData(
                    fmt::format("{} nests deeper than {} levels (at byte {}); refused", what, MAX_DEPTH, at + 1));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return Ok{};
}

std::string Reason(const nlohmann::json::exception& error) {
    if (const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&error))
        return fmt::format("syntax error at byte {} (json error {})", syntax->byte, syntax->id);
    // The other kinds (wrong type, missing key, out of range) name types and members only.
    return error.what();
}

} // namespace JsonText
