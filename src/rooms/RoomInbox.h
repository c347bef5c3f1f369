#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

// The room client's first-in first-out queue between the socket thread, which appends, and the
// main loop, which takes. One lock, held only to append or take one item.
class RoomInbox {
public:
    enum class Kind { Datagram, Connected, Failed };
    struct Item {
        Kind kind = Kind::Datagram;
        std::uint64_t socketId = 0; // the socket it belongs to
        std::string bytes;          // a datagram's own copy; a failure's description
    };

    void Push(Item item) {
        std::lock_guard lock(mutex);
        items.push_back(std::move(item));
    }
    std::optional<Item> Take() {
        std::lock_guard lock(mutex);
        if (items.empty())
            return std::nullopt;
        Item front = std::move(items.front());
        items.pop_front();
        return front;
    }
    std::size_t Size() const {
        std::lock_guard lock(mutex);
        return items.size();
    }

private:
    mutable std::mutex mutex;
    std::deque<Item> items; // filled by the socket thread, emptied by the main loop
};
