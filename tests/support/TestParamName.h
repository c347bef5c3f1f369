#pragma once

#include <cctype>
#include <string>
#include <string_view>

// A parameterised test's name from its case's description ("equipment truncated" ->
// "EquipmentTruncated"): the same on every link, unlike the printed bytes of the case.
inline std::string TestParamName(std::string_view description) {
    std::string name;
    bool isWordStart = true;
    for (char c : description) {
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte)) {
            isWordStart = true;
            continue;
        }
        name += isWordStart ? static_cast<char>(std::toupper(byte)) : c;
        isWordStart = false;
    }
    return name.empty() ? "Unnamed" : name;
}
