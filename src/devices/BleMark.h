#pragma once

#include <array>
#include <span>

// What the scan filter looks for: advertisement marks and sensor names.
struct BleMark {
    static constexpr std::array<const char*, 2> MARKS_CADENCE = {"FFFF6B00", "FFFF64"};
    static constexpr std::array<const char*, 2> MARKS_ARMBAND = {"FFFF6B00", "FFFF64"};
    static constexpr std::array<const char*, 2> BikeNameRegex = {R"(^Vexil-(\d{5})$)", R"(^ZMBike(\d{6})$)"};
    // No patterns: every arm band found is accepted.
    static constexpr std::span<const char* const> ArmbandNameRegex = {};
    // The name the pairing list gives a device without one.
    static constexpr const char* MARK_INGORE = "No Name";
};
