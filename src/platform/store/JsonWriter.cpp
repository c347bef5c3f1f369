/*
 * Walks a JSON value recursively and appends its compact text to one string. Objects and arrays
 * are taken apart here so that fractions at any depth reach Number, while keys and the remaining
 * scalars go through nlohmann's dump. Write and Append share one template, which serves both the
 * sorted and the ordered JSON type.
 */
#include "platform/store/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

template<typename Json> void WriteValue(const Json& value, std::string& out) {
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        out += '{';
        bool isFirst = true;
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (!isFirst)
                out += ',';
            isFirst = false;
            // The key is wrapped as a JSON string so that dump quotes and escapes it; the replace
            // handler substitutes invalid UTF-8, where the default one would throw.
            out += Json(member.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ':';
            WriteValue(member.value(), out);
        }
        out += '}';
        return;
    }
    case nlohmann::json::value_t::array: {
        out += '[';
        bool isFirst = true;
        for (const Json& element : value) {
            if (!isFirst)
                out += ',';
            isFirst = false;
            WriteValue(element, out);
        }
        out += ']';
        return;
    }
    case nlohmann::json::value_t::number_float: out += JsonWriter::Number(value.template get<double>()); return;
    default: out += value.dump(-1, ' ', false, Json::error_handler_t::replace); return;
    }
}

// The argument's type decides the digits: 0.1f gives 0.1, but the same value passed as a double
// gives 0.10000000149011612. 100 becomes 100.0, while 1e+20 already reads as a fraction and stays.
template<typename Number> std::string Shortest(Number value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
    // A fraction stays a fraction when read back, as nlohmann writes 100.0.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

std::string JsonWriter::Write(const nlohmann::json& value) {
    std::string out;
    WriteValue(value, out);
    return out;
}

std::string JsonWriter::Write(const nlohmann::ordered_json& value) {
    std::string out;
    WriteValue(value, out);
    return out;
}

void JsonWriter::Append(const nlohmann::ordered_json& value, std::string& out) { WriteValue(value, out); }

std::string JsonWriter::Number(double value) {
    if (!std::isfinite(value))
        return "null";
    // Narrowing a double beyond the float range is undefined, so those stay doubles.
    if (std::fabs(value) <= std::numeric_limits<float>::max()) {
        const float narrow = static_cast<float>(value);
        // 0.5 survives the trip through float and takes the float's text; the double 0.1 does not
        // and is written as a double.
        if (static_cast<double>(narrow) == value)
            return Shortest(narrow);
    }
    return Shortest(value);
}
