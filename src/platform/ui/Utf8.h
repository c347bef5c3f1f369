#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-8 and code points for the text widgets. Invalid bytes become U+FFFD.
namespace Utf8 {

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);
std::size_t Length(std::string_view text);
// Bytes of the sequence a lead byte starts: 1 to 4, or 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead);

} // namespace Utf8
