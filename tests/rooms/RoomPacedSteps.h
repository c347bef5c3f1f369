#pragma once

#include <chrono>
#include <thread>

#include "rooms/UDPClient.h"

// Frames for tests that wait on the room service over real loopback: after each frame the test
// waits a moment of real time for a datagram to reach the room client, so that game time (its
// heartbeats and their misses) does not outrun the loopback however fast the frames step.
namespace RoomPacedSteps {

inline constexpr std::chrono::milliseconds DATAGRAM_WAIT{2};
inline constexpr std::chrono::seconds REAL_FLOOR{10};

// Steps frames until the predicate holds, for the bound of game time and at least REAL_FLOOR of
// real time; true when it held.
template<typename StepOnce, typename Predicate>
bool Until(StepOnce step, Predicate predicate, std::chrono::seconds bound) {
    const int frames = static_cast<int>(bound.count() * 30);
    const auto started = std::chrono::steady_clock::now();
    for (int frame = 0;; ++frame) {
        if (predicate())
            return true;
        if (frame >= frames && std::chrono::steady_clock::now() - started >= REAL_FLOOR)
            return false;
        step();
        const auto wait = std::chrono::steady_clock::now() + DATAGRAM_WAIT;
        const UDPClient* client = UDPClient::Instance(); // a flow may make it anew
        while (client && client->QueuedItems() == 0 && std::chrono::steady_clock::now() < wait)
            std::this_thread::yield();
    }
}

} // namespace RoomPacedSteps
