#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A move-only handle of one listener; releasing it (or destroying it) unsubscribes.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> releaser) : release(std::move(releaser)) {}
    Subscription(Subscription&& other) noexcept : release(std::exchange(other.release, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Release();
            release = std::exchange(other.release, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Release(); }

    void Release() {
        if (release)
            std::exchange(release, nullptr)();
    }
    bool IsActive() const { return static_cast<bool>(release); }
    // Keeps the listener for the rest of the event's life: for a subscriber that ends before the
    // event's owner and whose handler holds only Refs.
    void Detach() { release = nullptr; }

private:
    std::function<void()> release;
};

// The subscriptions of one owner, released together.
class SubscriptionSet {
public:
    void Add(Subscription subscription) { items.push_back(std::move(subscription)); }
    void Clear() { items.clear(); }
    std::size_t Size() const { return items.size(); }

private:
    std::vector<Subscription> items;
};

// A multicast event. Listeners run in subscription order; subscribing or unsubscribing
// during a raise is safe: a listener added during a raise first runs on the next raise,
// a listener removed during a raise does not run if it has not run yet.
template<typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const std::uint64_t id = ++state->nextId;
        state->listeners.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = state;
        return Subscription([weak, id] {
            if (auto alive = weak.lock())
                alive->Remove(id);
        });
    }

    // Raises the event; arguments are passed to every listener as given.
    void Raise(Args... args) const {
        std::shared_ptr<State> keep = state;
        const std::uint64_t lastId = keep->nextId;
        std::vector<std::uint64_t> ids;
        ids.reserve(keep->listeners.size());
        for (const Listener& listener : keep->listeners)
            ids.push_back(listener.id);
        for (std::uint64_t id : ids) {
            if (id > lastId)
                break;
            auto found = std::find_if(keep->listeners.begin(), keep->listeners.end(),
                                      [id](const Listener& listener) { return listener.id == id; });
            if (found == keep->listeners.end())
                continue;
            std::shared_ptr<Handler> handler = found->handler;
            (*handler)(args...);
        }
    }

    // Drops every listener; their subscriptions become no-ops.
    void Clear() { state->listeners.clear(); }
    std::size_t ListenerCount() const { return state->listeners.size(); }

private:
    struct Listener {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        std::vector<Listener> listeners;
        std::uint64_t nextId = 0;
        void Remove(std::uint64_t id) {
            std::erase_if(listeners, [id](const Listener& listener) { return listener.id == id; });
        }
    };
    std::shared_ptr<State> state;
};
