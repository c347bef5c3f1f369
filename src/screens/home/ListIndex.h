#pragma once

#include <optional>

// The index resolution of the course lists' sources: with loop the index wraps around the count;
// then it must lie inside the list. None for an empty list or an index outside.
inline std::optional<int> ResolveListIndex(int idx, bool loop, int count) {
    if (count <= 0)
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
