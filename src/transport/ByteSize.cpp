/*
 * Converts a size to whole bytes and builds its display text from them.
 */
#include "transport/ByteSize.h"

#include <fmt/format.h>

ByteSize::operator std::uint64_t() const {
    // Casting a negative double straight to an unsigned type is undefined, hence the signed step.
    if (value < 0)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    return static_cast<std::uint64_t>(value);
}

std::string ByteSize::ToString() const {
    if (t != Tag::ByteCount)
        return fmt::format("{}", value);
    const auto bytes = static_cast<std::uint64_t>(*this);
    if (bytes <= 1023)
        return fmt::format("{}B", bytes);
    // 1048575 bytes show as "1023KB", 1048576 as "1MB".
    if ((bytes >> 20) == 0)
        return fmt::format("{}KB", bytes >> 10);
    if ((bytes >> 30) != 0)
        return fmt::format("{}GB", bytes >> 30);
    return fmt::format("{}MB", bytes >> 20);
}
