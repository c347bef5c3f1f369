/*
 * Stores each position as its own value, so names and lookups need only the number and the current
 * count.
 */
#include "screens/home/PositionSet.h"

void PositionSet::SetCount(int count) {
    dataSet.clear();
    for (int i = 0; i < count; ++i)
        dataSet.push_back(i);
}

std::string PositionSet::GetName(int idx, bool loop) const {
    std::optional<int> at = Wrap(idx, loop);
    return at ? std::to_string(*at) : std::string("(null)");
}

int PositionSet::GetIndex(const std::any& val) const {
    // The pointer form of any_cast gives null for another type instead of throwing.
    const int* position = std::any_cast<int>(&val);
    return position && *position >= 0 && *position < Count() ? *position : -1;
}
