#pragma once

#include <any>
#include <string>

#include "ui/IDataSet.h"

// A picker's rows over a range of whole numbers, min to max by step (set in the template). A
// looping picker also has one row below and one above the range, shown as "min-" and "max+".
class RangeSet final : public IDataSet {
public:
    int min = 0;
    int max = 0;
    int step = 1;

    int minValue() const { return min; }
    int maxValue() const { return max; }

    std::any GetData(int idx, bool loop) const override;
    int GetID(int idx, bool loop) const override;
    std::string GetName(int idx, bool loop) const override;
    int GetIndex(const std::any& val) const override;
    int Count() const override;

    void BindFields(ViewBinder& binder) override;

private:
    // The value the row stands for, before clamping to the range.
    int ValueAt(int idx, bool loop) const;
    int Step() const { return step > 0 ? step : 1; }
};
