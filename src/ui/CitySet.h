#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "ui/DataSet.h"

// A picker's rows over the configured cities, in the city table's order, read when the
// component is made. Items are City values.
struct City {
    std::int32_t cityId = 0;
    std::string name;
};

class CitySet final : public DataSet<City> {
public:
    // The city at the index, none outside the list.
    const City* Item(int index) const;
    int GetID(int idx, bool loop) const override;
    std::string GetName(int idx, bool loop) const override;
    // A City finds the city with its id, a text the city of that name; -1 otherwise.
    int GetIndex(const std::any& val) const override;

protected:
    void Awake() override;
};
