/*
 * Maps row indices to whole numbers and back. ValueAt() does the mapping, and its callers treat a
 * value outside the range differently: GetData() clamps it, GetID() lets it lie one beyond either
 * end, and GetName() marks it with a minus or a plus.
 */
#include "ui/RangeSet.h"

#include <algorithm>

#include "platform/ui/ViewBinder.h"
#include "ui/CompositeFormat.h"

// Both ends count: 0 to 10 by 5 gives 3 rows. A range with max below min is empty.
int RangeSet::Count() const { return max < min ? 0 : (max - min) / Step() + 1; }

int RangeSet::ValueAt(int idx, bool loop) const {
    if (loop) {
        int rows = max - min + 3;
        if (rows > 0) {
            // Shifted by one so that row -1 is the one below the range. For 1 to 3 by 1 there are
            // 5 rows: index 3 gives 4, shown as "3+", and index 4 wraps to -1, shown as "1-". The
            // remainder of a negative index is negative, hence the correction.
            int wrapped = (idx + 1) % rows;
            if (wrapped < 0)
                wrapped += rows;
            idx = wrapped - 1;
        }
    }
    return min + idx * Step();
}

std::any RangeSet::GetData(int idx, bool loop) const { return std::clamp(ValueAt(idx, loop), min, std::max(min, max)); }

int RangeSet::GetID(int idx, bool loop) const {
    return std::clamp(ValueAt(idx, loop), min - 1, std::max(min, max) + 1);
}

std::string RangeSet::GetName(int idx, bool loop) const {
    int value = ValueAt(idx, loop);
    if (value < min)
        return CompositeFormat::Format("{0}-", {std::to_string(min)});
    if (value > max)
        return CompositeFormat::Format("{0}+", {std::to_string(max)});
    return std::to_string(value);
}

int RangeSet::GetIndex(const std::any& val) const {
    // A value that is no int, lies outside the range or falls between two steps has no row: for 0
    // to 10 by 5, 5 gives 1 and 7 gives -1.
    const int* value = std::any_cast<int>(&val);
    if (!value || *value < min || *value > max || (*value - min) % Step() != 0)
        return -1;
    return (*value - min) / Step();
}

void RangeSet::BindFields(ViewBinder& binder) {
    binder.Value("min", min);
    binder.Value("max", max);
    binder.Value("step", step);
}
