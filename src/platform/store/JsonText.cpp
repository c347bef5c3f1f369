#include "platform/store/JsonText.h"

namespace {

// Follows JSON text a byte at a time, telling whether a byte belongs to a string, its quotes
// included.
class StringTracker {
public:
    bool IsInString(char c) {
        if (isInString) {
            if (isEscaped)
                isEscaped = false;
            else if (c == '\\')
                isEscaped = true;
            else if (c == '"')
                isInString = false;
            return true;
        }
        isInString = c == '"';
        return isInString;
    }

private:
    bool isInString = false;
    bool isEscaped = false;
};

} // namespace

namespace JsonText {

Result<void> CheckDepth(std::string_view text, std::string_view what) {
    // Up to the parser's first error this count is the parser's own depth, so no value it would
    // build can be deeper than what passes here.
    int depth = 0;
    StringTracker strings;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (strings.IsInString(c))
            continue;
        if (c == '[' || c == '{') {
            if (++depth > MAX_DEPTH)
                return Error::BadData(
                    fmt::format("{} nests deeper than {} levels (at byte {}); refused", what, MAX_DEPTH, at + 1));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return Ok{};
}

Result<void> Check(std::string_view text, std::string_view what) {
    if (Result<void> depth = CheckDepth(text, what); !depth)
        return depth.error();
    if (nlohmann::json::accept(text))
        return Ok{};
    // Only a refused text is parsed, for the parser's own account of where and why.
    if (Result<nlohmann::json> parsed = Parse(text, what); !parsed)
        return parsed.error();
    return Error::BadData(fmt::format("{} is not JSON", what));
}

bool IsObjectText(std::string_view text) {
    // The parser passes over a byte order mark and whitespace before the first value.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    return first != std::string_view::npos && text[first] == '{';
}

std::string Compact(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    StringTracker strings;
    for (const char c : text) {
        if (!strings.IsInString(c) && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))
            continue;
        compact.push_back(c);
    }
    compact.shrink_to_fit();
    return compact;
}

std::string Reason(const nlohmann::json::exception& error) {
    if (const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&error))
        return fmt::format("syntax error at byte {} (json error {})", syntax->byte, syntax->id);
    // The other kinds (wrong type, missing key, out of range) name types and members only.
    return error.what();
}

} // namespace JsonText
