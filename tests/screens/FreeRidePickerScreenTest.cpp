/*
 * Plays one pass through the free ride picker, from the lobby to the opened ride. Choosing a unit
 * fills the course list, choosing a course brings up the start button, and starting leads to a
 * ride whose type, ID and pilot are read back from the game controller. The steps build on each
 * other, so their order matters.
 */
#include <string>
#include <vector>

#include "CourseScreensTest.h"
#include "screens/home/FreeCycleUI.h"
#include "ui/GameItem.h"
#include "ui/UnitItem.h"

namespace {

class FreeRidePickerScreenTest : public CourseScreensTest {
protected:
    // Joins each row into one string, with a space after the name only; label and value run
    // together, as in "森林小径 公里数：5.40公里".
    std::vector<std::string> Rides() {
        std::vector<std::string> rides;
        for (GameItem* row : Rows<GameItem>("FreeCycleUI", "sv_course"))
            rides.push_back(UiHarness::TextOf(row->gameObject(), "frame/txtName") + " " +
                            UiHarness::TextOf(row->gameObject(), "frame/txtLabel") +
                            UiHarness::TextOf(row->gameObject(), "frame/txtValue"));
        return rides;
    }
};

TEST_F(FreeRidePickerScreenTest, PicksATrainingUnitAndRideAndStartsItWithoutACoach) {
    ASSERT_TRUE(BikeRolls());
    ASSERT_TRUE(Open("LobbyUI", "FreeCycleUI"));
    const std::vector<std::string> FIRST = {"森林小径 公里数：5.40公里", "海岸公路 公里数：8.00公里"};
    // Comparing the whole list makes the wait cover the number of rows, their order and their
    // texts at once.
    ASSERT_TRUE(StepUntil([&] { return Rides() == FIRST; }, WAIT));
    std::vector<std::string> units;
    for (UnitItem* row : Rows<UnitItem>("FreeCycleUI", "sv_unit"))
        units.push_back(UiHarness::TextOf(row->gameObject(), "label"));
    EXPECT_EQ(units, (std::vector<std::string>{"专项训练", "自由骑行"}));
    EXPECT_FALSE(IsShown("FreeCycleUI", "btn_start"));

    ASSERT_TRUE(TapRow<GameItem>("FreeCycleUI", "sv_course", 0));
    EXPECT_TRUE(IsShown("FreeCycleUI", "btn_start"));
    // Another unit takes the start button away until one of its rides is chosen.
    ASSERT_TRUE(TapRow<UnitItem>("FreeCycleUI", "sv_unit", 1));
    EXPECT_FALSE(IsShown("FreeCycleUI", "btn_start"));
    // None of these rides is in the first unit's list, so rows left over from that unit cannot
    // satisfy the wait.
    const std::vector<std::string> SECOND = {"城市夜骑 公里数：6.50公里", "湖畔晨骑 公里数：0.40公里"};
    ASSERT_TRUE(StepUntil([&] { return Rides() == SECOND; }, WAIT));
    ASSERT_TRUE(TapRow<GameItem>("FreeCycleUI", "sv_course", 1));
    EXPECT_EQ(TextOf("FreeCycleUI", "btn_start/Text"), "开始");

    ASSERT_TRUE(Tap("FreeCycleUI", "btn_start"));
    ASSERT_TRUE(RideOpened());
    EXPECT_EQ(GameController::Instance()->gameType(), GameType::Training);
    EXPECT_EQ(GameController::Instance()->gameID(), FREE_RIDE);
    // Pilot 0 is how a ride without a coach shows up in the controller.
    EXPECT_EQ(GameController::Instance()->pilotID(), 0);
    EXPECT_EQ(Screen("FreeCycleUI"), nullptr);
}

} // namespace
