#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Conversions between UTF-8 and code points for the text widgets. Only well-formed UTF-8 is
// taken: overlong forms, surrogates, code points above U+10FFFF, stray continuation bytes and
// cut sequences are not text. Each maximal bad subsequence (the longest start of a sequence
// that could still have been well formed, or one byte) becomes one U+FFFD.
namespace Utf8 {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The sequence at the start of a non-empty text: its bytes (at least 1) and its code point, or
// REPLACEMENT with isValid false for a maximal bad subsequence.
struct Sequence {
    std::size_t length = 0;
    char32_t point = REPLACEMENT;
    bool isValid = false;
};
Sequence Next(std::string_view text);

std::u32string Decode(std::string_view text);
// Code points that are no Unicode scalar value (surrogates, above U+10FFFF) become U+FFFD.
std::string Encode(std::u32string_view codePoints);
// Characters of the text, each maximal bad subsequence counting as one.
std::size_t Length(std::string_view text);
// The text with each maximal bad subsequence replaced by U+FFFD; well-formed text is unchanged.
std::string Sanitize(std::string_view text);
bool IsValid(std::string_view text);

} // namespace Utf8
