#pragma once

#include <string>
#include <vector>

// JSON values nested far beyond any reader's limit, for the tests of every reader of outside
// input, and values whose brackets are inside strings, which must read as shallow.
struct DeepJsonCase {
    std::string what;
    std::string value; // a JSON value, to be placed where the reader looks
};

namespace DeepJson {

inline constexpr int VERY_DEEP = 200'000;

inline std::string Repeat(const std::string& part, int times) {
    std::string text;
    text.reserve(part.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Values nested deeper than limit levels by themselves.
inline std::vector<DeepJsonCase> TooDeep(int limit) {
    return {
        {"arrays", Repeat("[", VERY_DEEP) + Repeat("]", VERY_DEEP)},
        {"objects", Repeat(R"({"a":)", VERY_DEEP) + "1" + Repeat("}", VERY_DEEP)},
        {"arrays and objects", Repeat(R"([{"b":)", VERY_DEEP / 2) + "null" + Repeat("}]", VERY_DEEP / 2)},
        {"one level past the limit", Repeat("[", limit + 1) + Repeat("]", limit + 1)},
        {"cut before it closes", Repeat(R"({"c":[)", VERY_DEEP / 2)},
    };
}

// Strings full of brackets: shallow values that a depth count must not mistake for deep ones.
inline std::vector<DeepJsonCase> BracketsInStrings() {
    return {
        {"brackets in a string", "\"" + Repeat("[{", VERY_DEEP) + "\""},
        {"escaped quotes before brackets", "\"" + Repeat(R"(\"[{)", VERY_DEEP / 2) + "\""},
        {"an escaped backslash ends its string", R"(["\\", ")" + Repeat("[{", VERY_DEEP) + "\"]"},
    };
}

} // namespace DeepJson
