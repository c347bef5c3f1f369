/*
 * Checks when the room client connects, beats, gives up on a silent service and connects again,
 * measured in engine frames and not in real time. Each test starts the client, steps the engine by
 * a chosen span and compares the counts of opens, closes and heartbeats with the schedule: an open
 * about 1 s after Run, a beat at the connect, then a tick every 3 s. Faults set on the room
 * service keep the answers away. Further tests cover the room snapshot, a change of endpoint, the
 * background and what the log may show.
 */
#include <chrono>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "rooms/RoomClientTest.h"

namespace {

using std::chrono::seconds;

class UDPClientHeartbeatTest : public RoomClientTest {
protected:
    // Engine ticks, counted from Run, of every heartbeat the client sends over the span.
    std::vector<std::int64_t> HeartbeatTimes(std::chrono::duration<double> span) {
        std::vector<std::int64_t> times;
        // Beats sent before the call are left out; only those that come during the span are
        // recorded.
        int seen = HeartbeatsSent();
        // Adding 0.5 rounds to the nearest frame. At 30 frames a second 13 s is 390 frames, and a
        // quotient of 389.99 would otherwise be cut to 389.
        const auto frames = static_cast<int>(span.count() / FRAME_SECONDS + 0.5);
        for (int i = 0; i < frames; ++i) {
            Step();
            Settle();
            for (const int now = HeartbeatsSent(); seen < now; ++seen)
                times.push_back(engine().UnscaledTicks() - runAt);
        }
        return times;
    }
    // Tests that use HeartbeatTimes must start the client through this method, not through
    // client->Run. Otherwise runAt stays 0 and the times are not relative to the start.
    void Run() {
        runAt = engine().UnscaledTicks();
        client->Run();
    }

    std::int64_t runAt = 0;
};

constexpr std::int64_t SECOND = Engine::TICKS_PER_SECOND;
constexpr std::int64_t FRAME = SECOND / 30;

TEST_F(UDPClientHeartbeatTest, NothingConnectsBeforeRunAndTheFirstOpenComesOneSecondAfterIt) {
    StepSettled(seconds(3));
    EXPECT_FALSE(client->HasSocket());
    EXPECT_FALSE(client->IsOnline());
    // A message sent before Run is dropped: the count of sent frames stays at 0.
    client->Send("0409", Messages::M0409_RoleAddressReq());
    EXPECT_EQ(client->SentFrames(), 0u);

    Run();
    // Stops one frame short of the second, so that the two checks pin the open to a single frame.
    StepSettled(std::chrono::duration<double>(1.0 - FRAME_SECONDS));
    EXPECT_EQ(log.Count("UDPClient::OpenSocket"), 0);
    StepSettled(std::chrono::duration<double>(FRAME_SECONDS));
    EXPECT_EQ(log.Count("UDPClient::OpenSocket"), 1);
    StepSettled(seconds(1));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(client->IsOnline());
    EXPECT_EQ(Rooms().HeartbeatsOf(ROLE_ID), 1) << "the heartbeat at the connect";
}

TEST_F(UDPClientHeartbeatTest, BeatsAtTheConnectAndEveryThreeSecondsFromRun) {
    Run();
    const std::vector<std::int64_t> times = HeartbeatTimes(seconds(13));
    ASSERT_EQ(times.size(), 5u);
    EXPECT_LE(times[0], SECOND + 2 * FRAME) << "at the connect, which the next drain completes";
    for (std::size_t i = 1; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        // The ticks count from Run and not from the connect at about 1 s, so the first gap is only
        // about 2 s. Index 4 gives 12 s, the last tick within the 13 s.
        EXPECT_EQ(times[i], static_cast<std::int64_t>(i) * 3 * SECOND);
    }
    EXPECT_EQ(Rooms().HeartbeatsOf(ROLE_ID), 5);
    EXPECT_EQ(client->Delay(), 0) << "every beat was answered";
    EXPECT_EQ(closed, 0);
}

TEST_F(UDPClientHeartbeatTest, WaitsForARoleIdBeforeTheFirstBeat) {
    self.roleId = -1;
    Run();
    StepSettled(seconds(7));
    EXPECT_EQ(opened, 1) << "connects without an account";
    EXPECT_EQ(HeartbeatsSent(), 0);

    self.roleId = ROLE_ID;
    const std::int64_t signedInAt = engine().UnscaledTicks() - runAt;
    // The wait starts at the role id and not at Run: with the id set at 7 s the beat is due near
    // 10 s, where a 3 s grid from Run would put it at 9 s. The span of 4 s has room for just one
    // beat.
    const std::vector<std::int64_t> times = HeartbeatTimes(seconds(4));
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(static_cast<double>(times[0] - signedInAt), 3.0 * SECOND, 2.0 * FRAME);
}

TEST_F(UDPClientHeartbeatTest, TheSixthUnansweredTickClosesTheSocket) {
    Rooms().SetFaults(0, {.isSilent = true});
    Run();
    StepSettled(seconds(2));
    ASSERT_EQ(opened, 1);
    StepSettled(seconds(15)); // ticks 1 to 5 at 3, 6, 9, 12 and 15 s
    EXPECT_EQ(closed, 0) << "five heartbeats in a row without an answer leave the socket open";
    // Six beats have gone out by now, but the count is 5: it grows with the ticks, and the beat at
    // the connect does not add to it.
    EXPECT_EQ(client->Delay(), 5);
    StepSettled(seconds(1));
    EXPECT_EQ(closed, 1) << "the sixth tick at 18 s closes it";
    EXPECT_EQ(Rooms().HeartbeatsOf(ROLE_ID), 6) << "the connect's and five ticks'; the sixth sends nothing";
}

TEST_F(UDPClientHeartbeatTest, ReconnectsWithinASecondAndStaysOnceAnswersComeAgain) {
    Rooms().SetFaults(0, {.isSilent = true});
    Run();
    StepSettled(seconds(19));
    ASSERT_EQ(closed, 1);
    // Still silent: each reopened socket lives until the next tick, which finds the count at 6.
    StepSettled(seconds(1));
    EXPECT_EQ(opened, 2) << "reopened within 1 s";
    // Runs from 20 s to 23 s. Reopening does not clear the count of missed answers, so the tick at
    // 21 s closes the second socket at once, and a third is open before 23 s.
    StepSettled(seconds(3));
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(opened, 3);

    Rooms().SetFaults(0, {});
    StepSettled(seconds(3)); // the tick closes once more; the reopened socket's beat is answered
    const int openedWhenAnswered = opened;
    const int closedWhenAnswered = closed;
    EXPECT_EQ(client->Delay(), 0);
    // Long enough for about ten ticks. If the answers did not keep resetting the count, it would
    // reach six in this time and the socket would close again.
    StepSettled(seconds(30));
    EXPECT_EQ(opened, openedWhenAnswered);
    EXPECT_EQ(closed, closedWhenAnswered);
    EXPECT_TRUE(client->IsOnline());
}

TEST_F(UDPClientHeartbeatTest, AnAddressAnswerCountsAsAHeartbeatAnswer) {
    Rooms().SetFaults(0, {.isSilent = true});
    Run();
    StepSettled(seconds(14));
    ASSERT_EQ(client->Delay(), 4);
    Messages::M0409_RoleAddressReq ask;
    ask.set_roleid(ROLE_ID);
    ask.set_roomid("r1");
    // The silence covers heartbeat answers but not this reply, so a count that falls from 4 to 0
    // can only come from the address answer.
    client->Send("0409", ask);
    StepSettled(std::chrono::duration<double>(2 * FRAME_SECONDS)); // the answer is drained in the next frame
    EXPECT_EQ(client->Delay(), 0);
    // Ends at about 29 s with five more ticks, at 15, 18, 21, 24 and 27 s, one short of a close.
    // Without the reset the tick at 18 s would have been the sixth.
    StepSettled(seconds(15));
    EXPECT_EQ(closed, 0);
}

TEST_F(UDPClientHeartbeatTest, TheAddressAnswerCarriesTheRoomsSnapshot) {
    Messages::M0409_RoleAddressResp snapshot;
    snapshot.set_roomid("r1");
    snapshot.set_roomstate(3);
    snapshot.set_gametime(65'000);
    snapshot.add_role()->set_roleid(ROLE_ID);
    snapshot.add_role()->set_roleid(8);
    Rooms().SetRoom(snapshot);
    std::vector<Messages::M0409_RoleAddressResp> answers;
    Subscription watch = UDPClient::onRoleAddress.Subscribe(
        [&answers](const Messages::M0409_RoleAddressResp& answer) { answers.push_back(answer); });
    Run();
    StepSettled(seconds(2));
    struct Case {
        const char* roomId;
        int roomState;
        int members;
    };
    // The service knows only r1. For an unknown room it still answers, with the id that was asked
    // for, state -1 and no members.
    const Case CASES[] = {{"r1", 3, 2}, {"gone", -1, 0}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.roomId);
        answers.clear();
        Messages::M0409_RoleAddressReq ask;
        ask.set_roleid(ROLE_ID);
        ask.set_roomid(c.roomId);
        client->Send("0409", ask);
        StepSettled(std::chrono::duration<double>(2 * FRAME_SECONDS));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].roomid(), c.roomId);
        EXPECT_EQ(answers[0].roomstate(), c.roomState);
        EXPECT_EQ(answers[0].role_size(), c.members);
    }
}

TEST_F(UDPClientHeartbeatTest, SelectingAnotherEndpointClosesAndConnectsThereWithinASecond) {
    auto other = standin::RoomService::Start(standin::RoomService::Options{.clock = &clock});
    ASSERT_TRUE(other) << other.Error();
    Run();
    StepSettled(seconds(2));
    ASSERT_EQ(opened, 1);
    client->Select("127.0.0.1", (*other)->Port());
    // Checked before any step: Select closes the old socket itself, and only the new connection
    // needs frames to come about.
    EXPECT_EQ(closed, 1);
    StepFor(seconds(1));
    EXPECT_TRUE(log.Contains("UDP Remote: 127.0.0.1:" + std::to_string((*other)->Port())));
    EXPECT_TRUE(StepUntil([&] { return (*other)->HeartbeatsOf(ROLE_ID) >= 1; }, seconds(2)));
    // At least once more, at the new endpoint: on a loaded machine the answers can come late in
    // frame time, and the client then rightly opens again after its missed beats.
    EXPECT_GE(opened, 2);
}

TEST_F(UDPClientHeartbeatTest, GoingToTheBackgroundClosesAndTheCheckReopens) {
    Run();
    StepSettled(seconds(2));
    ASSERT_EQ(opened, 1);
    Application::OnPause().Raise(true);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(log.Contains("进入后台"));
    StepSettled(seconds(1));
    EXPECT_EQ(log.Count("UDPClient::OpenSocket"), 2) << "reopened within 1 s";
    StepSettled(std::chrono::duration<double>(FRAME_SECONDS));
    EXPECT_EQ(opened, 2) << "at the next drain";
    EXPECT_EQ(Rooms().HeartbeatsOf(ROLE_ID), 2) << "the new connection beats at once";
}

TEST_F(UDPClientHeartbeatTest, ClosingTwiceRaisesOneClose) {
    Run();
    StepSettled(seconds(2));
    client->CloseSocket();
    // The second call finds the socket already closed and must not raise the event again.
    client->CloseSocket();
    EXPECT_EQ(closed, 1);
}

TEST_F(UDPClientHeartbeatTest, TheLogShowsNeitherTheUuidNorTheDeviceNumber) {
    Run();
    StepSettled(seconds(7));
    ASSERT_GE(HeartbeatsSent(), 3);
    Messages::M0400_RoomCadenceReq sample;
    sample.set_roleid(ROLE_ID);
    sample.set_machinecode("machine-code-1");
    sample.set_deviceunionid("union-id-1");
    client->Send("0400", sample);
    for (const char* secret : {"uuid-of-seven", "device-seven", "machine-code-1", "union-id-1"}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(log.CountContaining(secret), 0);
    }
    // The zero counts above would also hold if nothing were logged, so this looks for the masked
    // field in the lines of at least three beats.
    EXPECT_GE(log.CountContaining("\"uuid\":\"***\""), 3) << "the line still shows that it was sent";
}

} // namespace
