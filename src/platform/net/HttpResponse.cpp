#include "platform/net/HttpResponse.h"

#include <algorithm>
#include <cctype>

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    const auto sameText = [name](const std::string& other) {
        return std::equal(other.begin(), other.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    for (const auto& [key, value] : headers) {
        if (sameText(key))
            return value;
    }
    return std::nullopt;
}
