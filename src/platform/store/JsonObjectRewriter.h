#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Rewrites the text of a JSON object compactly, exactly as JsonWriter writes its parsed copy, in one
// pass and without a tree of it, so that a long text is never held as one. Stateless.
class JsonObjectRewriter {
public:
    // None when the text is no plain object: no JSON, nested too deep, another kind of value, a
    // member named refusedMember at its top (which the caller would drop), or a key repeated
    // within one object (which parsing merges); the caller parses those. spareBytes are reserved
    // past the end for what the caller appends.
    static std::optional<std::string> Compact(std::string_view text, std::string_view refusedMember,
                                              std::size_t spareBytes);
};
