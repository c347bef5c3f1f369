#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

// A vector that keeps its first N items inside itself and takes heap memory only beyond them:
// most scene objects have one or two components, and a separate block for so few costs a
// malloc and a free per object. Neither copied nor moved, as the objects holding it stay put.
template<typename T, std::size_t N> class SmallVector {
    static_assert(std::is_nothrow_move_constructible_v<T> && N > 0);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    SmallVector() = default;
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;
    ~SmallVector() {
        clear();
        if (!IsInline())
            ::operator delete(items, std::align_val_t{alignof(T)});
    }

    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](std::size_t index) { return items[index]; }
    const T& operator[](std::size_t index) const { return items[index]; }
    const T& at(std::size_t index) const {
        if (index >= count)
            throw std::out_of_range("SmallVector::at");
        return items[index];
    }
    T& back() { return items[count - 1]; }

    void push_back(T&& item) { insert(end(), std::move(item)); }

    T* insert(const T* position, T&& item) {
        const std::size_t index = static_cast<std::size_t>(position - items);
        if (count == capacity)
            Grow();
        std::construct_at(items + count, std::move(item));
        ++count;
        // Rotated into place, so that an item in the middle keeps the others' order.
        for (std::size_t i = count - 1; i > index; --i)
            std::swap(items[i], items[i - 1]);
        return items + index;
    }

    T* erase(const T* position) {
        const std::size_t index = static_cast<std::size_t>(position - items);
        for (std::size_t i = index; i + 1 < count; ++i)
            items[i] = std::move(items[i + 1]);
        std::destroy_at(items + --count);
        return items + index;
    }

    // First to last, as a std::vector destroys them.
    void clear() {
        std::destroy(items, items + count);
        count = 0;
    }

private:
    bool IsInline() const { return items == reinterpret_cast<const T*>(storage); }

    void Grow() {
        const std::uint32_t grown = capacity * 2;
        T* moved = static_cast<T*>(::operator new(grown * sizeof(T), std::align_val_t{alignof(T)}));
        for (std::size_t i = 0; i < count; ++i) {
            std::construct_at(moved + i, std::move(items[i]));
            std::destroy_at(items + i);
        }
        if (!IsInline())
            ::operator delete(items, std::align_val_t{alignof(T)});
        items = moved;
        capacity = grown;
    }

    T* items = reinterpret_cast<T*>(storage);
    std::uint32_t count = 0;
    std::uint32_t capacity = N;
    alignas(T) std::byte storage[N * sizeof(T)];
};
