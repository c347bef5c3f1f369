/*
 * Plays a login from a second device against a local room service and follows it to the dialog the
 * rider sees. The fixture starts the service, points the client at its port and runs it; a raw
 * peer then sends a heartbeat for the same role. Once the client reports the kick-off, the test
 * watches for ten seconds that it stays quiet, then restarts through the dialog.
 */
#include <chrono>

#include "TestScreens.h"
#include "rooms/RawRoomPeer.h"
#include "rooms/RoomPacedSteps.h"
#include "rooms/UDPClient.h"
#include "support/Standin.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t ROLE_ID = 7;

// The room client against the stand-in's room service, under the screen root that shows the
// kick-off; a bare socket plays the rider's other device.
class RoomKickOffDialogTest : public UiScreenTest {
protected:
    RoomKickOffDialogTest() {
        // Identity and address are both set before Run, so the client has them from its first
        // frame on.
        client.SetIdentity([] { return RoomIdentity{ROLE_ID, "uuid-of-seven", "device-seven,0.25"}; });
        client.Select("127.0.0.1", standin.RoomPort());
        client.Run();
    }

    // A member, so it is constructed before the constructor body asks it for its port.
    Standin standin{Standin::Options{.rooms = true}};
    UDPClient& client = GameObject::Create("UDPClient").AddComponent<UDPClient>();
    RawRoomPeer otherDevice;
};

TEST_F(RoomKickOffDialogTest, ASecondDeviceOfTheRiderShowsTheDialogAndSilencesTheClient) {
    // The first device must have been answered before the second one beats; otherwise there would
    // be no earlier login to displace.
    ASSERT_TRUE(StepUntil([&] { return client.IsAnswered(); }, 10s));
    // Role and uuid match the client's own and only the device text differs.
    otherDevice.Beat(standin.RoomPort(), ROLE_ID, "device-eight,0.5", "uuid-of-seven");
    ASSERT_TRUE(RoomPacedSteps::Until([this] { Step(); }, [&] { return client.IsKickedOff(); }, 10s));
    Step(2);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), "您的账号在其他设备登录。");
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left"), "重启");

    // Silence is measured at both ends: frames the client sent and heartbeats the service
    // received.
    const std::uint64_t sent = client.SentFrames();
    const int beats = standin.Rooms().HeartbeatsOf(ROLE_ID);
    StepFor(10s);
    EXPECT_EQ(client.SentFrames(), sent) << "no heartbeat after the kick-off";
    EXPECT_EQ(standin.Rooms().HeartbeatsOf(ROLE_ID), beats);
    EXPECT_TRUE(client.HasSocket()) << "and no reconnection either";

    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    EXPECT_TRUE(Traced("restart"));
}

} // namespace
