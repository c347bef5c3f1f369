/*
 * Ties game time to real loopback traffic: each step of the virtual clock is followed by a wait
 * until the datagrams in flight have arrived.
 */
#include "rooms/RoomClientTest.h"

#include <thread>

RoomClientTest::RoomClientTest() {
    client = &AddObjectWith<UDPClient>("UDPClient");
    // Reads self at each call, so a test can change the identity later.
    client->SetIdentity([this] { return self; });
    client->Select("127.0.0.1", standin.RoomPort());
    openWatch = UDPClient::onSocketOpen.Subscribe([this] { ++opened; });
    closeWatch = UDPClient::onSocketClose.Subscribe([this] { ++closed; });
}

RoomClientTest::~RoomClientTest() = default;

void RoomClientTest::StepSettled(std::chrono::duration<double> span) {
    // Adding a half rounds to the nearest frame; a quotient just under a whole number would
    // otherwise lose one.
    const auto frames = static_cast<int>(span.count() / FRAME_SECONDS + 0.5);
    for (int i = 0; i < frames; ++i) {
        Step();
        Settle();
    }
}

void RoomClientTest::Settle() {
    // Bounds only a broken test: loopback datagrams take microseconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto isSettled = [this] {
        if (client->Status() == UDPClient::SocketStatus::Connecting && client->QueuedItems() == 0)
            return false; // the connect's notice is still to come
        // Checked before the client's side, since the count of replies is final only once the
        // service has read everything and owes nothing.
        if (Rooms().Received() < client->SentFrames() + peerSends || Rooms().DueReplies() > 0)
            return false;
        return client->LocalPort() == 0 || client->ArrivedDatagrams() >= Rooms().SentTo(CurrentPeer());
    };
    while (!isSettled()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "the room traffic did not settle";
            return;
        }
        std::this_thread::yield();
    }
}
