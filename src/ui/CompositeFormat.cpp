/*
 * Fills numbered placeholders such as {0} or {1:00} from a list of numbers and texts. Format
 * copies the plain text between braces and hands each number with its pattern to Number.
 * Placeholders it cannot resolve stay in the output as written, so a bad format never fails.
 */
#include "ui/CompositeFormat.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace {

// Only the pattern's lengths on either side of the point count: 3.14159 with "00.0" gives "03.1".
std::string Number(double value, std::string_view pattern) {
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    if (pattern.empty())
        return fmt::format("{:.15g}", value);
    std::size_t dot = pattern.find('.');
    std::size_t whole = dot == std::string_view::npos ? pattern.size() : dot;
    std::size_t decimals = dot == std::string_view::npos ? 0 : pattern.size() - dot - 1;
    std::string text = fmt::format("{:.{}f}", value, decimals);
    // Pad the whole part to the number of zeros before the point.
    std::size_t digits = text.find('.');
    if (digits == std::string::npos)
        digits = text.size();
    bool isNegative = !text.empty() && text[0] == '-';
    // The sign is no digit, and the zeros go in after it: -5 with "00" becomes "-05".
    std::size_t have = digits - (isNegative ? 1 : 0);
    if (have < whole)
        text.insert(isNegative ? 1 : 0, whole - have, '0');
    return text;
}

} // namespace

namespace CompositeFormat {

std::string Format(std::string_view format, const std::vector<Argument>& arguments) {
    std::string out;
    std::size_t at = 0;
    while (at < format.size()) {
        std::size_t open = format.find('{', at);
        if (open == std::string_view::npos) {
            out += format.substr(at);
            break;
        }
        out += format.substr(at, open - at);
        std::size_t close = format.find('}', open);
        // An unclosed brace ends the scan and the rest is copied as it is.
        if (close == std::string_view::npos) {
            out += format.substr(open);
            break;
        }
        std::string_view body = format.substr(open + 1, close - open - 1);
        std::size_t colon = body.find(':');
        std::string_view indexText = body.substr(0, colon);
        std::string_view pattern = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
        std::size_t index = 0;
        auto [end, error] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The whole index text must be a number within the list, so {}, {x} and {5} with two
        // arguments are copied unchanged.
        if (error != std::errc() || end != indexText.data() + indexText.size() || index >= arguments.size()) {
            out += format.substr(open, close - open + 1);
        } else if (const double* number = std::get_if<double>(&arguments[index])) {
            out += Number(*number, pattern);
        } else {
            // Text arguments ignore the pattern.
            out += std::get<std::string>(arguments[index]);
        }
        // Scanning resumes after the placeholder, so braces inside an inserted text are not
        // expanded.
        at = close + 1;
    }
    return out;
}

} // namespace CompositeFormat
