#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace standin {

// A value or the text of what went wrong. The stand-in servers share no code with the client,
// so they keep this small result type of their own.
template<typename T> class [[nodiscard]] Outcome {
public:
    Outcome(T value) : state(std::in_place_index<0>, std::move(value)) {}

    static Outcome Failure(std::string message) { return Outcome(std::in_place_index<1>, std::move(message)); }

    bool HasValue() const { return state.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& operator*() {
        assert(HasValue());
        return std::get<0>(state);
    }
    const T& operator*() const {
        assert(HasValue());
        return std::get<0>(state);
    }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

    const std::string& Error() const {
        assert(!HasValue());
        return std::get<1>(state);
    }

private:
    template<std::size_t I, typename U>
    Outcome(std::in_place_index_t<I> index, U&& payload) : state(index, std::forward<U>(payload)) {}

    std::variant<T, std::string> state;
};

// Success without a value.
struct Done {};

} // namespace standin
