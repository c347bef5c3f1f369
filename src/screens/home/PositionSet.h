#pragma once

#include <any>
#include <string>

#include "ui/DataSet.h"

// A list source of plain positions 0 .. n - 1, for the plan lists whose rows read their records
// from the data hub or the configuration by position. The screen sets the count.
class PositionSet final : public DataSet<int> {
public:
    void SetCount(int count);
    std::string GetName(int idx, bool loop) const override;
    int GetIndex(const std::any& val) const override;
};
