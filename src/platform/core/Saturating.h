#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

// Arithmetic on numbers that come from outside (server replies, files, headers): a value out of
// range ends at the nearest bound instead of overflowing, and NaN becomes zero.
namespace Saturating {

// value in To's range: clamped to its bounds; NaN is 0.
template<std::integral To, typename From>
requires std::is_arithmetic_v<From>
constexpr To Cast(From value) {
    constexpr To LOW = std::numeric_limits<To>::min();
    constexpr To HIGH = std::numeric_limits<To>::max();
    if constexpr (std::is_floating_point_v<From>) {
        if (std::isnan(value))
            return 0;
        // HIGH + 1 is a power of two, so it is exact as a floating value even where HIGH is not.
        if (value >= static_cast<From>(HIGH / 2 + 1) * From(2))
            return HIGH;
        if (value <= static_cast<From>(LOW))
            return LOW;
        return static_cast<To>(value);
    } else {
        if (std::cmp_less(value, LOW))
            return LOW;
        if (std::cmp_greater(value, HIGH))
            return HIGH;
        return static_cast<To>(value);
    }
}

template<std::integral T> constexpr T Add(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template<std::integral T> constexpr T Sub(T a, T b) {
    T difference{};
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return b > 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template<std::integral T> constexpr T Mul(T a, T b) {
    T product{};
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

} // namespace Saturating
