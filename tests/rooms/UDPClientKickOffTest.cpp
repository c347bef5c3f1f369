/*
 * Checks what the room client does when the room service tells it that another device has taken
 * over its role. A bare socket plays the second device and beats with the same role id, which
 * makes the service send the first one a kick. The tests then look at the client's flag, at what
 * it still sends, and at how closing the socket ends that state. Kicks from a closed socket or
 * from a foreign port must have no effect.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "rooms/RawRoomPeer.h"
#include "rooms/RoomClientTest.h"

namespace {

using std::chrono::seconds;

class UDPClientKickOffTest : public RoomClientTest {
protected:
    UDPClientKickOffTest() {
        kickWatch = UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& reply) {
            // A kick arrives as a heartbeat answer with role id 0; an ordinary answer is not
            // counted here.
            if (reply.roleid() == 0)
                ++kicks;
        });
    }
    void Connect() {
        client->Run();
        StepSettled(seconds(2));
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(client->IsOnline());
    }
    void BeatFromAnotherDevice(const std::string& sno, const std::string& uuid) {
        otherDevice.Beat(standin.RoomPort(), ROLE_ID, sno, uuid);
        ++peerSends;
    }

    RawRoomPeer otherDevice;
    int kicks = 0;
    Subscription kickWatch;
};

constexpr double FRAME = 1.0 / 30.0;

TEST_F(UDPClientKickOffTest, ASecondDeviceOfTheSameRoleKicksTheFirstWhichThenStopsSending) {
    struct Case {
        const char* what;
        std::string sno;
        std::string uuid;
        bool isKick;
    };
    const Case CASES[] = {
        {"another device number", "device-eight,0.5", "uuid-of-seven", true},
        {"another uuid", "device-seven,0.25", "uuid-of-another-login", true},
        {"the same device on another port", "device-seven,0.25", "uuid-of-seven", false},
    };
    Connect();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Closing also clears the kicked-off flag that the case before may have left; the 2 s give
        // the client time to connect again.
        client->CloseSocket(); // a fresh connection for each case
        StepSettled(seconds(2));
        ASSERT_TRUE(client->IsOnline());
        kicks = 0;
        BeatFromAnotherDevice(c.sno, c.uuid);
        StepSettled(std::chrono::duration<double>(2 * FRAME));
        EXPECT_EQ(kicks, c.isKick ? 1 : 0);
        EXPECT_EQ(client->IsKickedOff(), c.isKick);

        const std::uint64_t sentBefore = client->SentFrames();
        const int closedBefore = closed;
        client->Send("0409", Messages::M0409_RoleAddressReq());
        // Longer than the 18 s in which six unanswered ticks would close a socket, so a kicked-off
        // client that still counted them would show up here.
        StepSettled(seconds(20));
        EXPECT_EQ(closed, closedBefore) << "a kicked-off client neither closes nor reconnects";
        if (c.isKick) {
            EXPECT_EQ(client->SentFrames(), sentBefore) << "sends nothing, heartbeats included";
        } else {
            EXPECT_GT(client->SentFrames(), sentBefore);
        }
    }
}

TEST_F(UDPClientKickOffTest, AClosedSocketsQueuedKickCannotKickTheConnectionThatReplacedIt) {
    Connect();
    BeatFromAnotherDevice("device-eight,0.5", "uuid-of-seven");
    Settle(); // the kick frame waits in the client's queue
    ASSERT_EQ(client->QueuedItems(), 1u);
    // The kick is already queued but belongs to the socket closed here. When it is drained later,
    // it is dropped with a log line and leaves the new connection alone.
    client->CloseSocket();

    StepSettled(seconds(2));
    EXPECT_EQ(kicks, 0);
    EXPECT_FALSE(client->IsKickedOff());
    EXPECT_TRUE(client->IsOnline());
    EXPECT_EQ(log.CountContaining("from a closed socket"), 1);
    EXPECT_EQ(client->Delay(), 0) << "the new connection's heartbeat was answered";
}

TEST_F(UDPClientKickOffTest, AStrangerWritingToTheClientsPortCannotKickIt) {
    Connect();
    RawRoomPeer stranger;
    // An empty payload parses to a message with role id 0, which is the form of a kick, so the
    // sender is all that sets this frame apart.
    stranger.SendFrame(client->LocalPort(), "0414", "");
    StepSettled(seconds(1));
    EXPECT_EQ(kicks, 0);
    EXPECT_FALSE(client->IsKickedOff());
}

TEST_F(UDPClientKickOffTest, AReconnectionAfterAKickOffBeatsAgain) {
    Connect();
    BeatFromAnotherDevice("device-eight,0.5", "uuid-of-seven");
    StepSettled(std::chrono::duration<double>(2 * FRAME));
    ASSERT_TRUE(client->IsKickedOff());
    const int beatsBefore = Rooms().HeartbeatsOf(ROLE_ID);

    Application::OnPause().Raise(true);
    EXPECT_FALSE(client->IsKickedOff()) << "closing clears the flag";
    StepSettled(seconds(2));
    EXPECT_EQ(Rooms().HeartbeatsOf(ROLE_ID), beatsBefore + 1) << "the new connection's connect-time beat";
    EXPECT_EQ(kicks, 1) << "this time the other device is the one kicked off";
    EXPECT_TRUE(client->IsOnline());
    EXPECT_FALSE(client->IsKickedOff());
}

} // namespace
