#pragma once

#include <type_traits>
#include <utility>

// Gives a global hook a test's value for the guard's lifetime and puts the earlier value back on
// destruction, however the scope ends. Whatever the value captures must outlive the guard.
template<typename T> class ScopedValue {
public:
    ScopedValue(T& global, std::type_identity_t<T> value)
        : target(global), earlier(std::exchange(global, std::move(value))) {}
    ~ScopedValue() { target = std::move(earlier); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target;
    T earlier;
};
