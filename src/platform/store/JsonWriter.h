#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Writes JSON compactly as nlohmann does, except numbers with a fraction: each in the shortest
// text that reads back as the value held. A value that a float holds exactly is taken for a float
// (records keep floats, which nlohmann widens to doubles) and written as the float's shortest text,
// so 0.6666663f is sent as 0.6666663 rather than 0.6666663289070129.
class JsonWriter {
public:
    static std::string Write(const nlohmann::json& value);
    static std::string Write(const nlohmann::ordered_json& value);
    // Appends the value's text to out, for a text written a piece at a time.
    static void Append(const nlohmann::ordered_json& value, std::string& out);

    // The text of one number with a fraction; non-finite values are written as null, as nlohmann does.
    static std::string Number(double value);
};
