/*
 * Runs the room client against a room service with faulty replies and checks what still reaches
 * the heartbeat listeners, the log and the connection. The fixture counts the answers raised. The
 * table-driven test sets its row's faults before Run, so that the beat at the connect meets them
 * too. The last test makes a listener throw and follows the remaining copies of the reply frame by
 * frame.
 */
#include <chrono>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "rooms/RoomClientTest.h"
#include "standin/RoomFaults.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class UDPClientFaultsTest : public RoomClientTest {
protected:
    UDPClientFaultsTest() {
        answerWatch = UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp&) { ++answers; });
    }

    int answers = 0;
    Subscription answerWatch;
};

struct FaultCase {
    const char* name;
    standin::RoomFaults faults;
    int answers;         // heartbeat answers raised of the five heartbeats
    const char* logLine; // one line per bad datagram; null: none expected
};

// The expected answers follow from five replies: one duplicate each makes 10, and losing the
// second and the fourth leaves 3. The junk rows still expect 5, since the junk comes in addition
// to the real reply.
const FaultCase FAULT_CASES[] = {
    {"None", {}, 5, nullptr},
    {"AFrameCutShortBeforeEachReply", {.sendsMalformed = true}, 5, "UDPClient: dropped a datagram of"},
    {"AnUnknownIdBeforeEachReply", {.sendsUnknownId = true}, 5, "Unkonwn Pack: 0406"},
    {"AnEmptyDatagramBeforeEachReply", {.sendsZeroByte = true}, 5, "UDPClient: dropped an empty datagram"},
    {"AnOversizeDatagramBeforeEachReply", {.sendsOversize = true}, 5, "UDPClient: dropped a datagram longer than"},
    {"EachReplyTwice", {.duplicates = 1}, 10, nullptr},
    {"EverySecondReplyLost", {.dropRate = 0.5}, 3, nullptr},
    {"EverySecondReplyOvertaken", {.reorderDelay = milliseconds(1500)}, 5, nullptr},
    {"EveryReplyLate", {.latency = milliseconds(700)}, 5, nullptr},
};

class UDPClientFaultCaseTest : public UDPClientFaultsTest, public ::testing::WithParamInterface<FaultCase> {};

// Over 13 s after the open the client sends five heartbeats: the connect's and four ticks.
TEST_P(UDPClientFaultCaseTest, BadOrDisorderlyRepliesAreDroppedAndTheConnectionStaysAsItWas) {
    const FaultCase& c = GetParam();
    Rooms().SetFaults(0, c.faults);
    client->Run();
    StepSettled(seconds(1));
    // This takes the clock to 14 s after Run. The beats fall at about 1 s and at 3, 6, 9 and 12 s;
    // the next would come at 15 s. The 2 s after the last beat are enough for a reply held back by
    // 1.5 s.
    StepSettled(seconds(13));
    EXPECT_EQ(HeartbeatsSent(), 5);
    EXPECT_EQ(answers, c.answers);
    if (c.logLine) {
        EXPECT_EQ(log.CountContaining(c.logLine), 5) << "one line for each bad datagram";
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(client->IsOnline());
    EXPECT_LE(client->Delay(), 1);
}

// googletest accepts only letters, digits and underscores in these names and needs them unique,
// which binds the name of every new row.
INSTANTIATE_TEST_SUITE_P(Faults, UDPClientFaultCaseTest, ::testing::ValuesIn(FAULT_CASES),
                         [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

TEST_F(UDPClientFaultsTest, AFailingListenerEndsTheFrameAndTheDatagramsBehindItFollowInTheNextOnes) {
    Subscription failing = UDPClient::onHeartbeat.Subscribe(
        [](const Messages::M0414_HeartbeatResp&) { throw std::runtime_error("listener failure"); });
    Rooms().SetFaults(0, {.duplicates = 2});
    client->Run();
    // Goes one frame at a time to stop in the very frame that raises the first answer; a longer
    // step would also drain the two copies behind it.
    for (int frame = 0; frame < 90 && answers == 0; ++frame)
        StepSettled(std::chrono::duration<double>(FRAME_SECONDS));
    ASSERT_EQ(answers, 1);
    EXPECT_EQ(client->QueuedItems(), 2u) << "the copies behind the failed one wait";
    EXPECT_EQ(log.CountContaining("a listener of 0414 failed"), 1);
    StepSettled(std::chrono::duration<double>(FRAME_SECONDS));
    EXPECT_EQ(answers, 2);
    StepSettled(std::chrono::duration<double>(FRAME_SECONDS));
    EXPECT_EQ(answers, 3);
    EXPECT_TRUE(client->IsOnline());
}

} // namespace
