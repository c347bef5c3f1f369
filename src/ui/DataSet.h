#pragma once

#include <any>
#include <optional>
#include <vector>

#include "ui/IDataSet.h"

// A data source over a list of T that the subclass or the screen fills.
template<typename T> class DataSet : public IDataSet {
public:
    std::vector<T> dataSet;

    int Count() const override { return static_cast<int>(dataSet.size()); }

    std::any GetData(int idx, bool loop) const override {
        std::optional<int> at = Wrap(idx, loop);
        if (!at)
            return {};
        return dataSet[static_cast<std::size_t>(*at)];
    }

    int GetID(int idx, bool loop) const override { return Wrap(idx, loop).value_or(0); }

protected:
    // The index inside the list (wrapped around it when looping), none when outside.
    std::optional<int> Wrap(int idx, bool loop) const {
        int count = Count();
        if (count == 0)
            return std::nullopt;
        if (loop) {
            idx %= count;
            if (idx < 0)
                idx += count;
        }
        if (idx < 0 || idx >= count)
            return std::nullopt;
        return idx;
    }
};
