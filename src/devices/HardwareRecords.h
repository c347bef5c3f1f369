#pragma once

#include <string>
#include <vector>

#include "base/ConfigJson.h"

// One entry of the maker's hardware catalogue. All members are texts.
struct Hardware {
    static constexpr const char* EXERCISE_BIKE = "动感单车"; // the type of a spinning bike

    std::string id;
    std::string type; // the device category
    std::string name;
    std::string serial_no; // the bike model; keys the model's power table
    std::string thumb;     // image addresses
    std::string cover;

    CONFIG_FIELDS(Hardware, id, type, name, serial_no, thumb, cover)
};

// The devices of one category (a JSON array).
using CompanyGroup = std::vector<Hardware>;

// The whole catalogue, as "/quenlo/hardwares/" answers it.
struct HardwareTable {
    CompanyGroup allDevice;
    CompanyGroup treadmill;
    CompanyGroup elliptical;
    CompanyGroup rowing;
    CompanyGroup dumbbell;
    CompanyGroup kettlebell;
    CompanyGroup jumpRope;
    CompanyGroup resistanceBand;

    CONFIG_FIELDS(HardwareTable, allDevice, treadmill, elliptical, rowing, dumbbell, kettlebell, jumpRope,
                  resistanceBand)
};
