#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Dates as 100-nanosecond ticks since 0001-01-01 00:00:00, the form the servers' records use.
namespace DateTicks {

// An ordinary date-and-time text: year, month, day, and optionally hours, minutes, seconds
// (with a fraction), separated by any non-digits ("2024-05-01 12:00:00", "2024/5/1T12:00").
// None when it does not name a real date and time.
std::optional<std::int64_t> Parse(std::string_view text);
// The device's local date and time now.
std::int64_t LocalNow();

} // namespace DateTicks
