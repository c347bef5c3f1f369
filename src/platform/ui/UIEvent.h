#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The callback list of a widget (a button's click, a slider's new value). Unlike Event, the
// widget keeps its listeners itself: wiring code adds them and may remove them all again.
// Invoking is safe while listeners are added or removed.
template<typename... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    std::uint64_t AddListener(Listener listener) {
        listeners.push_back({++nextId, std::make_shared<Listener>(std::move(listener))});
        return nextId;
    }
    void RemoveListener(std::uint64_t id) {
        std::erase_if(listeners, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAllListeners() { listeners.clear(); }
    std::size_t ListenerCount() const { return listeners.size(); }

    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = listeners;
        for (const Entry& entry : snapshot) {
            bool isStillThere =
                std::any_of(listeners.begin(), listeners.end(), [&](const Entry& live) { return live.id == entry.id; });
            if (isStillThere)
                (*entry.listener)(args...);
        }
    }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Listener> listener;
    };
    std::vector<Entry> listeners;
    std::uint64_t nextId = 0;
};
