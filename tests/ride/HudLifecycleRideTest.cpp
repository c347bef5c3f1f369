/*
 * Checks how the HUD ends and what it leaves behind: a ride left in each of its phases, a sign-in
 * on another device that switches the HUD off, and the pictures and trace lines of a whole ride.
 * The tests bring the ride to a known point, clear the trace where only later lines count, cause
 * the event, then step long enough for a left-over routine to betray itself. The trace, the room
 * client and the snapshot setting are shared state, so the order of these steps matters.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HudRideTest.h"
#include "platform/store/DataFolder.h"
#include "rooms/RawRoomPeer.h"
#include "rooms/UDPClient.h"
#include "ui/ScreenSnapshot.h"

namespace {

using namespace std::chrono_literals;

// A phase of the free ride, reached from its warm-up.
enum class Phase { WarmUp, CountDown, Riding, PauseDialogOpen, ExitQuestionOpen, ResultDelay };

class HudEndInEachPhaseTest : public HudRideTest, public testing::WithParamInterface<Phase> {
protected:
    // Goes from the warm-up to the phase by steps that build on each other: the exit question
    // needs the pause dialog, which needs a pause button that can be tapped. WarmUp needs no step.
    // A failed assertion here returns from this method only, so the caller has to ask
    // HasFatalFailure before it goes on.
    void Reach(Phase phase) {
        const bool isPaused = phase == Phase::PauseDialogOpen || phase == Phase::ExitQuestionOpen;
        if (phase == Phase::CountDown)
            StepFor(1.5s);
        if (phase == Phase::Riding || phase == Phase::ResultDelay || isPaused) {
            ASSERT_TRUE(StepUntil([&] { return CanTap("GameUI", "pause"); }, 10s));
        }
        if (isPaused) {
            ASSERT_TRUE(Tap("GameUI", "pause"));
            ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "quit"); }, 5s));
        }
        if (phase == Phase::ExitQuestionOpen) {
            ASSERT_TRUE(Tap("GamePauseUI", "quit"));
            ASSERT_TRUE(StepUntil([&] { return Screen("GameExitUI") != nullptr; }, 5s));
        }
        if (phase == Phase::ResultDelay) {
            Controller().Finish(); // the result comes 3 s later
            // One second into the wait of three, so the ride is left while the result is still
            // pending.
            StepFor(1s);
        }
    }
};

TEST_P(HudEndInEachPhaseTest, LeavingTheRideEndsEveryRoutineOfTheHud) {
    server.ServeRole(ROLE_ID); // a finished free ride's upload fetches the role again
    RideTo(GameType::Training);
    Reach(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Screen("GameUI"), nullptr);

    // Cleared before the ride ends, so that the ride's own lines don't count and a HUD line from
    // here on fails the test.
    ClearTrace();
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    ASSERT_TRUE(StepUntilSettled());
    // Longer than the result's delay of 3 s, so a result routine that survived would have run by
    // now.
    StepFor(10s);
    EXPECT_EQ(Screen("GameUI"), nullptr);
    for (const char* dialog : {"GamePauseUI", "GameExitUI", "ConfirmUI"})
        EXPECT_EQ(Screen(dialog), nullptr) << dialog << " after the ride: "
                                           << (Screen(dialog) ? TextOf(dialog, "panel/content/txt_message") : "");
    for (const std::string& line : TracedWith("hud "))
        ADD_FAILURE() << "the HUD went on after the ride: " << line;
}

std::string PhaseName(const testing::TestParamInfo<Phase>& phase) {
    static const char* const NAMES[] = {"WarmUp",          "CountDown",        "Riding",
                                        "PauseDialogOpen", "ExitQuestionOpen", "ResultDelay"};
    // The names are picked by the enum's number, so they must stay in the order of Phase: Riding
    // is 2 and gives the third name.
    return NAMES[static_cast<int>(phase.param)];
}

INSTANTIATE_TEST_SUITE_P(Phases, HudEndInEachPhaseTest,
                         testing::Values(Phase::WarmUp, Phase::CountDown, Phase::Riding, Phase::PauseDialogOpen,
                                         Phase::ExitQuestionOpen, Phase::ResultDelay),
                         PhaseName);

// The room client of the rider's device under the ride, against the stand-in's room service; a
// bare socket plays the rider's other device, whose sign-in turns this one off.
class HudKickOffTest : public HudRideTest {
protected:
    static constexpr const char* UUID = "uuid-of-the-rider";

    HudKickOffTest() {
        // The role and the UUID are the same as in the other device's beat; only the device text
        // differs.
        client.SetIdentity([] { return RoomIdentity{ROLE_ID, UUID, "device-one,0.25"}; });
        client.Select("127.0.0.1", rooms.RoomPort());
        client.Run();
    }

    // Members are made before the constructor's body runs, so the room service has its port by the
    // time the client selects it.
    Standin rooms{Standin::Options{.rooms = true}};
    UDPClient& client = UDPClient::Initialize();
    RawRoomPeer otherDevice;
};

TEST_F(HudKickOffTest, ASignInElsewhereSwitchesTheHudOffAndNothingOfItRunsAfterwards) {
    RideToTheCountDownEnd(GameType::Training);
    // The first sign-in has to be answered before the other device beats, so that the order of the
    // two is certain.
    ASSERT_TRUE(StepUntil([&] { return client.IsAnswered(); }, 10s));
    otherDevice.Beat(rooms.RoomPort(), ROLE_ID, "device-two,0.5", UUID);
    // Taken while the HUD is still on. The wait then asks for an object that exists and is
    // inactive, so a HUD that was destroyed would not pass.
    const Ref<GameObject> hud(&Hud().gameObject());
    ASSERT_TRUE(StepUntil([&] { return hud && !hud->activeSelf(); }, 10s));
    EXPECT_TRUE(Traced("hud off: the account is in use elsewhere"));

    ClearTrace();
    Controller().Finish(); // the ride's end would open the result 3 s later
    StepFor(10s);
    EXPECT_FALSE(Traced("hud result screen: TrainingResultUI"));
    EXPECT_EQ(Screen("GamePauseUI"), nullptr);
    EXPECT_TRUE(TracedWith("hud 00:").empty()) << "no readouts from a display that is off";
}

class HudSnapshotTest : public HudRideTest {
protected:
    ~HudSnapshotTest() override { ScreenSnapshot::Disable(); }
};

TEST_F(HudSnapshotTest, ARideWritesAPictureOfTheHudEveryFewSecondsOfTheRideClockAndTracesItToTheFinish) {
    const std::filesystem::path folder = data / "snapshots";
    ASSERT_TRUE(ScreenSnapshot::Enable(folder));
    RideToTheCountDownEnd(GameType::Training);
    bool isFinished = false;
    subscriptions.Add(GameController::onFinish.Subscribe([&] { isFinished = true; }));
    ASSERT_TRUE(StepUntil([&] { return isFinished; }, 120s));
    // Read before the extra step, and cut to whole seconds for the two counts below.
    const int ridden = static_cast<int>(Controller().GameTime());
    Step();

    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find("-ride-") != std::string::npos)
            pictures.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the first is taken
    // as the earliest.
    std::sort(pictures.begin(), pictures.end());
    // Whole-number division: with a picture every 5 s, a ride of 62 s would make 62 / 5 = 12.
    EXPECT_EQ(static_cast<int>(pictures.size()), ridden / static_cast<int>(GameUI::SNAPSHOT_EVERY));
    ASSERT_FALSE(pictures.empty());
    EXPECT_NE(pictures.front().find("ride-00005s"), std::string::npos) << pictures.front();
    const Result<std::string> first = Files::ReadText(folder / pictures.front());
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("00:00:05"), std::string::npos) << "the ride clock as the HUD showed it";

    // The trace tells the ride: count-down, a readout line a second, the finish.
    EXPECT_TRUE(Traced("hud count-down 3"));
    EXPECT_TRUE(Traced("hud count-down over: riding"));
    // One more than the seconds ridden, since second 0 has a line too. After 60 s the expected
    // count is 61, and 59 to 63 pass.
    EXPECT_NEAR(static_cast<double>(TracedWith("hud 00:").size()), ridden + 1, 2);
    EXPECT_TRUE(Traced("hud finish"));
}

} // namespace
