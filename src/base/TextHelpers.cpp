/*
 * Scans and rewrites short texts byte by byte; EllipsisAfter alone steps by whole UTF-8
 * characters. The functions share no state.
 */
#include "base/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "platform/ui/Utf8.h"

namespace TextHelpers {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// std::tolower is undefined for negative values other than EOF, which a signed char gives for
// UTF-8 bytes, hence the cast.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

} // namespace

// "Lap 12 of 30" gives 12. A sign is not part of the run, so "-5" gives 5.
std::optional<int> FirstNumber(std::string_view text) {
    const auto start = std::find_if(text.begin(), text.end(), IsDigit);
    if (start == text.end())
        return std::nullopt;
    const auto end = std::find_if_not(start, text.end(), IsDigit);
    int value = 0;
    const char* first = text.data() + (start - text.begin());
    const char* last = text.data() + (end - text.begin());
    auto [stop, error] = std::from_chars(first, last, value);
    if (error != std::errc() || stop != last)
        return std::nullopt;
    return value;
}

std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // With both ends given, std::equal also compares lengths, so "ab" does not match "abc".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string PercentEncode(std::string_view text) {
    std::string encoded;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~')
            encoded += c;
        else
            encoded += fmt::format("%{:02X}", byte);
    }
    return encoded;
}

std::string EllipsisAfter(std::string_view text, std::size_t shown) {
    std::size_t bytes = 0;
    // For "héllo" and 2 shown, the steps are 1 and 2 bytes, so the cut falls at byte 3 and gives
    // "hé...".
    for (std::size_t count = 0; count < shown && bytes < text.size(); ++count)
        bytes += Utf8::Next(text.substr(bytes)).length;
    if (bytes >= text.size())
        return Utf8::Sanitize(text);
    return Utf8::Sanitize(text.substr(0, bytes)) + "...";
}

} // namespace TextHelpers
