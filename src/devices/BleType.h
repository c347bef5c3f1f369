#pragma once

#include <cstdint>

// The kind of a scan or a connection.
enum class BleType : std::int32_t {
    None = 0,
    Cadence = 1,
    Armband = 2,
    Bike = 3,
};
