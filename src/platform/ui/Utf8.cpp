/*
 * Turns UTF-8 bytes into code points and back, with one decoder that Decode and Length share. Next
 * reads one sequence from the front of the text and tells how many bytes to drop; that is at least
 * one, so the loops over a text end. Sanitize decodes and encodes again when the text is not
 * valid.
 */
#include "platform/ui/Utf8.h"

#include <iterator>

#include <utf8.h>

namespace {

bool IsScalar(char32_t point) { return point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF); }

} // namespace

namespace Utf8 {

Sequence Next(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, lead, true};
    // The well-formed byte sequences: the lead byte fixes the length and the range of the
    // second byte, which is what rules out overlong forms, surrogates and points above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, REPLACEMENT, false}; // a continuation byte, C0, C1 or F5 to FF
    }
    // The mask drops the length bits of the lead byte, and each later byte adds six bits: for E2
    // 82 AC, 0x02 becomes 0x82 and then 0x20AC.
    char32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size())
            return {i, REPLACEMENT, false};
        // A byte that does not fit is left out of the length, as it may start a sequence of its
        // own: E2 82 41 gives one replacement for two bytes, then 'A'.
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return {i, REPLACEMENT, false};
        point = (point << 6) | (next & 0x3F);
    }
    return {length, point, true};
}

std::u32string Decode(std::string_view text) {
    std::u32string result;
    while (!text.empty()) {
        const Sequence sequence = Next(text);
        result.push_back(sequence.point);
        text.remove_prefix(sequence.length);
    }
    return result;
}

std::string Encode(std::u32string_view codePoints) {
    std::string out;
    // The check comes first because utf8::append throws on a point that is no scalar value.
    for (char32_t point : codePoints)
        utf8::append(IsScalar(point) ? point : REPLACEMENT, std::back_inserter(out));
    return out;
}

std::size_t Length(std::string_view text) {
    std::size_t count = 0;
    for (; !text.empty(); ++count)
        text.remove_prefix(Next(text).length);
    return count;
}

std::string Sanitize(std::string_view text) {
    if (IsValid(text))
        return std::string(text);
    return Encode(Decode(text));
}

bool IsValid(std::string_view text) { return utf8::is_valid(text.begin(), text.end()); }

} // namespace Utf8
