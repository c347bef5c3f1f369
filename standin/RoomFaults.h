#pragma once

#include <chrono>
#include <cstdint>

namespace standin {

// What the room service does wrong to one client's replies. Every switch is off by default;
// a test sets them through RoomService::SetFaults. Times count on the service's clock.
struct RoomFaults {
    double dropRate = 0.0;                     // 0..1 of the replies, dropped evenly (0.5: every second one)
    int duplicates = 0;                        // extra copies of each reply
    double duplicateRate = 0.0;                // 0..1 of the replies sent once more, evenly
    std::chrono::milliseconds reorderDelay{0}; // every second reply held this long, so later ones overtake it
    std::chrono::milliseconds latency{0};      // every reply held this long
    bool isSilent = false;                     // heartbeats go unanswered
    // Sent just before each reply, as a peer with bugs would.
    bool sendsMalformed = false; // a frame cut short
    bool sendsUnknownId = false; // a frame of the never-dispatched id "0406"
    bool sendsZeroByte = false;  // a datagram without bytes
    bool sendsOversize = false;  // a datagram longer than any receive buffer of the protocol
};

// The deterministic part of a drop rate: counts replies and says which ones go.
class DropCounter {
public:
    bool Drops(double rate) {
        carried += rate;
        if (carried < 1.0)
            return false;
        carried -= 1.0;
        return true;
    }

private:
    double carried = 0.0;
};

} // namespace standin
