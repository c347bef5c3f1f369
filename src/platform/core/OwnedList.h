#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

// Moves an item out of the list that owns it, or answers null when the list does not hold it.
// The search runs from the back, where the newest items are and where unloading takes them
// from, so that emptying a list from its back costs linear time.
template<typename T> std::unique_ptr<T> TakeOwned(std::vector<std::unique_ptr<T>>& list, const T& item) {
    auto found = std::find_if(list.rbegin(), list.rend(), [&](const auto& owned) { return owned.get() == &item; });
    if (found == list.rend())
        return nullptr;
    std::unique_ptr<T> taken = std::move(*found);
    list.erase(std::next(found).base());
    return taken;
}
