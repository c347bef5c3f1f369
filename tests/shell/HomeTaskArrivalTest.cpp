/*
 * Ends a ride with a task for the home screen and checks how home works off the list kept by
 * HomeTask. Both tests enter home, close it, ride, end the game with a task and wait until the
 * screens settle. One follows two tasks through their dialogs, the other a task that has nothing
 * to act on.
 */
#include <algorithm>
#include <chrono>
#include <string>

#include "SceneFlowTest.h"
#include "screens/home/HomeUI.h"

namespace {

using namespace std::chrono_literals;

class HomeTaskArrivalTest : public SceneFlowTest {
protected:
    // Compares the start of each line, so a dialog's line may go on after its message.
    bool TracedStarting(const std::string& start) const {
        return std::any_of(TraceLines().begin(), TraceLines().end(),
                           [&](const std::string& line) { return line.starts_with(start); });
    }
    bool DialogOpen() {
        return StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 5s);
    }
};

TEST_F(HomeTaskArrivalTest, ARideEndedWithATaskComesHomeAndWorksTheTasksOffOneDialogAtATime) {
    EnterHome();
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    ASSERT_TRUE(Ride(GameType::Course, 1001, 3001));
    // Added before the Bluetooth task but shown after it: the order goes by the task's value, not
    // by arrival.
    HomeTask::Instance()->AddTask(HomeTask::Task::Game); // the hub's start-up check found a room race
    ClearTrace();
    ASSERT_TRUE(root().EndGame(HomeTask::Task::BlueTooth));
    ASSERT_TRUE(StepUntilSettled());
    ASSERT_NE(Screen("HomeUI"), nullptr);

    // The smaller task comes first; cancelling it brings the next.
    ASSERT_TRUE(DialogOpen());
    EXPECT_TRUE(
        StepUntil([&] { return TracedStarting(std::string("dialog: ") + HomeUI::BLUETOOTH_TASK_MESSAGE); }, 2s));
    EXPECT_FALSE(TracedStarting(std::string("dialog: ") + HomeUI::GAME_TASK_MESSAGE)) << "one dialog at a time";
    ASSERT_TRUE(StepUntil([&] { return CanTap("ConfirmUI", "panel/btn_left"); }, 2s));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    ASSERT_TRUE(StepUntil([&] { return TracedStarting(std::string("dialog: ") + HomeUI::GAME_TASK_MESSAGE); }, 5s));
    // The list is empty while the last dialog is still open, so a task leaves it before the rider
    // answers.
    EXPECT_TRUE(HomeTask::Instance()->Tasks().empty());

    // Cancelling the last one ends the checks: no further dialog, home stays.
    ASSERT_TRUE(StepUntil([&] { return CanTap("ConfirmUI", "panel/btn_left"); }, 2s));
    // Without this the earlier dialogs' lines would still match the check below.
    ClearTrace();
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    StepFor(1s);
    EXPECT_FALSE(TracedStarting("dialog: "));
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
    EXPECT_NE(Screen("HomeUI"), nullptr);
}

TEST_F(HomeTaskArrivalTest, ATeamRaceTaskWhoseRoomIsNoTeamRaceIsConsumedWithoutEffect) {
    EnterHome();
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    ASSERT_TRUE(Ride(GameType::Course, 1001, 3001));
    ChampionData& room = DataHandler::Instance()->ChampionData();
    room.roomId = "room-7";
    // The room is being played but is of another type than the task asks for, and it must be set
    // before the game ends.
    room.gameType = GameType::FriendPK;
    room.status = GameStatus::Playing;
    ASSERT_TRUE(root().EndGame(HomeTask::Task::TeamPK));
    ASSERT_TRUE(StepUntilSettled());
    // Leaves time for a late dialog or race to show up before its absence is checked.
    StepFor(1s);
    EXPECT_NE(Screen("HomeUI"), nullptr);
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
    EXPECT_TRUE(HomeTask::Instance()->Tasks().empty());
    EXPECT_EQ(GameController::Instance(), nullptr) << "no race was started";
}

} // namespace
