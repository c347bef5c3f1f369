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

    // Datagrams beyond this many waiting are dropped on arrival, so that a flood cannot grow
    // the queue without end; socket notices always get in.
    static constexpr std::size_t MAX_DATAGRAMS = 1024;

    // False when the datagram was dropped because the queue is full.
    bool Push(Item item) {
        std::lock_guard lock(mutex);
        if (item.kind == Kind::Datagram) {
            if (datagrams >= MAX_DATAGRAMS) {
                ++dropped;
                return false;
            }
            ++datagrams;
        }
        items.push_back(std::move(item));
        return true;
    }
    std::optional<Item> Take() {
        std::lock_guard lock(mutex);
        if (items.empty())
            return std::nullopt;
        Item front = std::move(items.front());
        items.pop_front();
        if (front.kind == Kind::Datagram)
            --datagrams;
        return front;
    }
    // Datagrams dropped because the queue was full, in the inbox's life.
    std::uint64_t Dropped() const {
        std::lock_guard lock(mutex);
        return dropped;
    }
    std::size_t Size() const {
        std::lock_guard lock(mutex);
        return items.size();
    }

private:
    mutable std::mutex mutex;
    std::deque<Item> items; // filled by the socket thread, emptied by the main loop
    std::size_t datagrams = 0;
    std::uint64_t dropped = 0;
};
