#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Small text helpers that several subsystems share: numbers inside texts, ASCII case, and the
// percent form of a text inside a URL path.
namespace TextHelpers {

// The first run of ASCII digits in the text as a number; none without digits or when the run
// does not fit an int.
std::optional<int> FirstNumber(std::string_view text);

std::string LowerAscii(std::string text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Every byte but letters, digits and "-_.~" as %XX, upper-case hexadecimal.
std::string PercentEncode(std::string_view text);

// The first shown characters of the text followed by "..." when it has more; the cut falls
// between whole UTF-8 characters, and a bad byte counts as one character shown as U+FFFD.
std::string EllipsisAfter(std::string_view text, std::size_t shown);

} // namespace TextHelpers
