#include "platform/ui/Utf8.h"

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

} // namespace

namespace Utf8 {

std::size_t SequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
}

std::u32string Decode(std::string_view text) {
    std::u32string result;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(lead);
        std::size_t extra = length == 0 ? 4 : length - 1;
        // A stray continuation byte, or a sequence cut short by the end of the text.
        if (extra == 4 || i + extra >= text.size()) {
            if (extra != 0) {
                result.push_back(REPLACEMENT);
                ++i;
                continue;
            }
        }
        char32_t point = extra == 0 ? lead : static_cast<char32_t>(lead & (0x3F >> extra));
        bool isValid = true;
        for (std::size_t k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                isValid = false;
                break;
            }
            point = (point << 6) | (next & 0x3F);
        }
        if (!isValid) {
            result.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        result.push_back(point);
        i += extra + 1;
    }
    return result;
}

std::string Encode(std::u32string_view codePoints) {
    std::string out;
    for (char32_t point : codePoints) {
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return out;
}

std::size_t Length(std::string_view text) { return Decode(text).size(); }

} // namespace Utf8
