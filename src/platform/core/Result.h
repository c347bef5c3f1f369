/*
 * Carries the outcome of a fallible operation as a return value, either a value or an Error with a
 * kind and a message. The constructors from a value and from an Error are implicit, so a function
 * can return either one directly. Callers test the result before reading it, since value and error
 * assert that the matching side is present.
 */
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

// Why an operation that the outside world can make fail did fail.
struct Error {
    enum class Kind { Failed, NotFound, BadData, BadReply, Network, Timeout, Cancelled };

    Kind kind = Kind::Failed;
    std::string message;

    static Error Failed(std::string text) { return {Kind::Failed, std::move(text)}; }
    static Error NotFound(std::string text) { return {Kind::NotFound, std::move(text)}; }
    static Error BadData(std::string text) { return {Kind::BadData, std::move(text)}; }
    static Error BadReply(std::string text) { return {Kind::BadReply, std::move(text)}; }
    static Error Network(std::string text) { return {Kind::Network, std::move(text)}; }
    static Error Timeout(std::string text) { return {Kind::Timeout, std::move(text)}; }
    static Error Cancelled(std::string text) { return {Kind::Cancelled, std::move(text)}; }
};

// A value or the error that prevented it; a small stand-in for std::expected.
template<typename T> class [[nodiscard]] Result {
public:
    // Index 0 is the value and index 1 the error; HasValue depends on this order.
    Result(T value) : state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return state.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    // With asserts compiled out, std::get still throws std::bad_variant_access when an error is
    // held.
    T& value() & {
        assert(HasValue());
        return std::get<0>(state);
    }
    const T& value() const& {
        assert(HasValue());
        return std::get<0>(state);
    }
    // On a temporary Result the value comes out as an rvalue, so it can be moved instead of
    // copied.
    T&& value() && {
        assert(HasValue());
        return std::get<0>(std::move(state));
    }
    const Error& error() const {
        assert(!HasValue());
        return std::get<1>(state);
    }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Copies the held value, as the Result is const here; the fallback is converted to T only on
    // an error.
    template<typename U> T value_or(U&& fallback) const& {
        return HasValue() ? std::get<0>(state) : static_cast<T>(std::forward<U>(fallback));
    }

private:
    std::variant<T, Error> state;
};

// Success without a value.
struct Ok {};

// A variant cannot hold void, so a flag tells success from failure, and a default-constructed
// Result is a success.
template<> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Ok) {}
    Result(Error reason) : failure(std::move(reason)), isFailed(true) {}

    bool HasValue() const { return !isFailed; }
    explicit operator bool() const { return HasValue(); }
    const Error& error() const {
        assert(isFailed);
        return failure;
    }

private:
    Error failure;
    bool isFailed = false;
};
