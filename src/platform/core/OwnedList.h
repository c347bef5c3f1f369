#pragma once

#include <cstddef>
#include <memory>

// Moves an item out of the list that owns it (a std::vector or a SmallVector of unique_ptr), or
// answers null when the list does not hold it. The search runs from the back, where the newest
// items are and where unloading takes them from, so that emptying a list from its back costs
// linear time.
template<typename List, typename T> std::unique_ptr<T> TakeOwned(List& list, const T& item) {
    for (std::size_t index = list.size(); index-- > 0;) {
        if (list[index].get() != &item)
            continue;
        std::unique_ptr<T> taken = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return taken;
    }
    return nullptr;
}
