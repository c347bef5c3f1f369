#pragma once

#include <cassert>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/Event.h"

// Records copies of the arguments of every raise of an event.
template<typename... Args> class EventRecorder {
public:
    // One argument is recorded as itself, several as a tuple.
    using Record =
        std::conditional_t<sizeof...(Args) == 1, std::decay_t<std::tuple_element_t<0, std::tuple<Args..., void>>>,
                           std::tuple<std::decay_t<Args>...>>;

    explicit EventRecorder(Event<Args...>& event)
        : subscription(event.Subscribe([this](Args... args) { records.emplace_back(args...); })) {}

    std::size_t Count() const { return records.size(); }
    const Record& At(std::size_t index) const { return records.at(index); }
    const Record& Last() const {
        assert(!records.empty());
        return records.back();
    }
    const std::vector<Record>& All() const { return records; }
    void Clear() { records.clear(); }

private:
    std::vector<Record> records;
    Subscription subscription;
};
