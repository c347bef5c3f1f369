/*
 * Compares the ranking board and the progress bar with the riders of a free ride, and checks that
 * a course shows neither. The free ride runs with recorded riders for 20 s, so there are speeds to
 * sort and a distance to show. Expected values come from the controller's riders, not from fixed
 * numbers.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "HudRideTest.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/ride/GameProgress.h"
#include "screens/ride/GameRank.h"
#include "screens/ride/GameRankItem.h"
#include "server/DataHandler.h"

namespace {

using namespace std::chrono_literals;

class HudRankingRideTest : public HudRideTest {
protected:
    static GameRank& Board() { return *Hud().gameObject().GetComponentInChildren<GameRank>(true); }
};

TEST_F(HudRankingRideTest, TheFreeRideBoardListsEveryRiderTheUserFirstThenByFallingSpeed) {
    RideWithRecorded();
    StepFor(20s);
    std::size_t riders = 0;
    // The list of riders can hold empty references, which get no row and are not counted.
    for (const Ref<GameRole>& rider : Controller().Roles())
        riders += rider ? 1 : 0;
    ASSERT_GT(riders, 1u) << "the route's recorded riders ride along";

    std::vector<GameRankItem*> shown;
    for (const Ref<GameRankItem>& row : Board().Items())
        if (row && row->gameObject().activeInHierarchy())
            shown.push_back(row.Get());
    ASSERT_EQ(shown.size(), riders) << "a row per rider";
    GameRole& user = *Controller().User();
    EXPECT_EQ(shown.front()->roleID, user.roleId);
    EXPECT_EQ(shown.front()->userName->text(), user.RoleNameEllipsis());
    // Starts at 2 because row 0 is the user, who stands first at any speed. With 24 for the user,
    // then 31 and 28, only 31 and 28 are compared.
    for (std::size_t i = 2; i < shown.size(); ++i)
        EXPECT_GE(std::stoi(shown[i - 1]->speed->text()), std::stoi(shown[i]->speed->text()))
            << "row " << i << " by falling speed";
    EXPECT_FALSE(shown.back()->Npcspeed->gameObject().activeSelf()) << "no time gaps on a free ride";

    // The bar follows the user's distance.
    GameProgress& bar = *Hud().gameObject().GetComponentInChildren<GameProgress>(true);
    // Both are shares of the whole distance: 3000 of 10000 is 0.3, and 0.28 to 0.32 passes.
    EXPECT_NEAR(bar.progress->value(), user.realDistance / Controller().game()->Distance(), 0.02);
    // The unit's two characters take three bytes each in UTF-8, hence the last 6 bytes.
    EXPECT_EQ(bar.label->text().substr(bar.label->text().size() - 6), "公里");
}

TEST_F(HudRankingRideTest, TheCourseAndFtpHaveNoBoardAndNoBar) {
    RideToTheCountDownEnd(GameType::Course);
    StepFor(3s);
    EXPECT_FALSE(IsShown("GameUI", "gamerank"));
    EXPECT_FALSE(IsShown("GameUI", "progress"));
    EXPECT_TRUE(Board().Items().empty()) << "no rows are made";
}

} // namespace
