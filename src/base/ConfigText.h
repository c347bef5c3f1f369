#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The packed texts of the configuration tables: id lists separated by commas, spaces or
// full-width commas, and the numbers inside them.
namespace Configs {

// The pieces between any of the separators, empty pieces dropped.
std::vector<std::string> SplitPieces(std::string_view text, std::initializer_list<std::string_view> separators);

// A whole decimal integer (an optional sign and digits, nothing else), or none; also none when
// it does not fit.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

// The ids of a packed list; a piece that is no integer is left out, with one log line naming
// what it belonged to.
std::vector<std::int32_t> ParseIdList(std::string_view text, std::initializer_list<std::string_view> separators,
                                      std::string_view what);

inline constexpr std::string_view FULL_WIDTH_COMMA = "\xEF\xBC\x8C"; // U+FF0C

} // namespace Configs
