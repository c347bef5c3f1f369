#include <chrono>

#include <gtest/gtest.h>

#include "platform/core/Clocks.h"
#include "rooms/RoomClientTest.h"
#include "support/ScopedClock.h"

namespace {

using namespace std::chrono_literals;

// The application's room client counts real time in its waits on the service, whatever the
// game's time does (a fast run steps it far ahead); real time is the test's own clock here.
class UDPClientRealTimeTest : public RoomClientTest {
protected:
    UDPClientRealTimeTest() { client->CountRealTime(true); }
    int SocketsOpened() const { return log.CountContaining("UDPClient::OpenSocket"); }

    ManualRealClock real; // declared before its guard, which it outlives
    ScopedRealClock realTime{real};
};

TEST_F(UDPClientRealTimeTest, HeartbeatsAndTheMissCountFollowRealTimeNotGameTime) {
    client->Run();
    StepSettled(30s); // game time races ahead; no real second has passed
    EXPECT_EQ(SocketsOpened(), 0);
    real.Advance(1s);
    StepSettled(0.1s);
    ASSERT_TRUE(client->IsOnline());
    const int beats = HeartbeatsSent();
    Rooms().SetFaults(ROLE_ID, {.isSilent = true});
    StepSettled(60s); // twenty heartbeat intervals of game time
    EXPECT_EQ(HeartbeatsSent(), beats) << "a heartbeat without a real interval";
    EXPECT_EQ(closed, 0) << "the miss count closed a socket in game time";
    for (int tick = 1; tick < UDPClient::MAX_MISSED; ++tick) {
        real.Advance(std::chrono::milliseconds(static_cast<int>(UDPClient::INTERVAL * 1000)));
        StepSettled(0.1s);
    }
    EXPECT_EQ(HeartbeatsSent(), beats + UDPClient::MAX_MISSED - 1);
    EXPECT_EQ(closed, 0);
    real.Advance(std::chrono::milliseconds(static_cast<int>(UDPClient::INTERVAL * 1000)));
    StepSettled(0.1s);
    EXPECT_EQ(closed, 1) << "the silent service is given up on after its real ticks";
}

TEST_F(UDPClientRealTimeTest, AServiceThatIsDownIsTriedOnceARealSecondHoweverFastTheGameRuns) {
    client->Select("127.0.0.1", 9); // nothing listens on the discard port
    client->Run();
    // Not settled: nothing there takes in what the client sends.
    for (int second = 0; second < 10; ++second) {
        StepFor(5s);
        real.Advance(1s);
    }
    StepFor(0.1s);
    EXPECT_GE(SocketsOpened(), 1);
    EXPECT_LE(SocketsOpened(), 10);
}

} // namespace
