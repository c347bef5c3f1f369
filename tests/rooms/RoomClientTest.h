#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "rooms/EngineRoomClock.h"
#include "rooms/UDPClient.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/Standin.h"

// A room client and the stand-in room service over real loopback sockets, both on the
// engine's virtual clock. StepSettled lets every datagram in flight arrive before the next
// frame, so that what a test sees depends on game time alone.
class RoomClientTest : public EngineTest {
protected:
    static constexpr std::int64_t ROLE_ID = 7;

    RoomClientTest();
    ~RoomClientTest() override;

    // Steps the frames of the span, settling after each one.
    void StepSettled(std::chrono::duration<double> span);
    // Waits in real time (bounded) until the service has read what the client sent and the
    // client's socket has what the service sent it by now.
    void Settle();

    int HeartbeatsSent() const { return log.CountContaining("UDPClient::Send: id=0414"); }
    std::string CurrentPeer() const { return standin::RoomService::PeerOf(client->LocalPort()); }
    standin::RoomService& Rooms() { return standin.Rooms(); }

    EngineRoomClock clock{engine()};
    Standin standin{Standin::Options{.clock = &clock, .rooms = true}};
    LogCapture log;
    RoomIdentity self{ROLE_ID, "uuid-of-seven", "device-seven,0.25"};
    UDPClient* client = nullptr;
    int opened = 0;
    int closed = 0;
    std::uint64_t peerSends = 0; // datagrams a test sent the service from elsewhere

private:
    Subscription openWatch;
    Subscription closeWatch;
};
