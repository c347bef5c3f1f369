#include "server/DateTicks.h"

#include <chrono>
#include <ctime>
#include <vector>

#include "platform/core/Clocks.h"

namespace DateTicks {

namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86'400;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t EPOCH_DAYS = Clocks::UNIX_EPOCH_TICKS / Clocks::TICKS_PER_SECOND / SECONDS_PER_DAY;

struct Number {
    std::int64_t value = 0;
    int digits = 0;
};

// The runs of digits of the text, with the digits of a fraction after the seconds.
std::vector<Number> Numbers(std::string_view text) {
    std::vector<Number> numbers;
    bool inNumber = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (!inNumber)
                numbers.push_back({});
            Number& last = numbers.back();
            if (last.digits < 12) // longer runs are no part of a date; they fail the range checks
                last.value = last.value * 10 + (c - '0');
            ++last.digits;
            inNumber = true;
        } else {
            inNumber = false;
        }
    }
    return numbers;
}

} // namespace

std::optional<std::int64_t> Parse(std::string_view text) {
    const std::vector<Number> numbers = Numbers(text);
    if (numbers.size() != 3 && (numbers.size() < 5 || numbers.size() > 7))
        return std::nullopt;
    const auto at = [&](std::size_t i) { return i < numbers.size() ? numbers[i].value : 0; };
    // Ranges first: the calendar types hold unspecified values for numbers past their own ranges.
    if (at(0) < 1 || at(0) > 9999 || at(1) > 12 || at(2) > 31 || at(3) > 23 || at(4) > 59 || at(5) > 59)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year(static_cast<int>(at(0))), month(static_cast<unsigned>(at(1))),
                              day(static_cast<unsigned>(at(2)))};
    if (!date.ok())
        return std::nullopt;
    const std::int64_t days = sys_days(date).time_since_epoch().count() + EPOCH_DAYS;
    std::int64_t ticks = ((days * 24 + at(3)) * 60 + at(4)) * 60 + at(5);
    ticks *= Clocks::TICKS_PER_SECOND;
    if (numbers.size() == 7) {
        if (numbers[6].digits > 12)
            return std::nullopt;
        // The fraction in ticks: seven digits, padded or cut.
        std::int64_t fraction = numbers[6].value;
        for (int digits = numbers[6].digits; digits < 7; ++digits)
            fraction *= 10;
        for (int digits = numbers[6].digits; digits > 7; --digits)
            fraction /= 10;
        ticks += fraction;
    }
    return ticks;
}

std::int64_t LocalNow() {
    const std::int64_t utc = Clocks::UtcNowTicks();
    const std::time_t seconds = static_cast<std::time_t>((utc - Clocks::UNIX_EPOCH_TICKS) / Clocks::TICKS_PER_SECOND);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return utc;
    return utc + static_cast<std::int64_t>(local.tm_gmtoff) * Clocks::TICKS_PER_SECOND;
}

} // namespace DateTicks
