/*
 * Checks what a ride passes to the reward pop-up, using a probe in the pop-up's place that records
 * the list and the number of calls. ShowReward gets the titles as comma-separated text and a
 * level, and the screen opens some frames later, so the tests step before they look.
 */
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/ui/ScriptRegistry.h"
#include "ride/AbstractGame.h"
#include "support/ScreenTest.h"
#include "ui/IRewardView.h"
#include "ui/UIView.h"

namespace {

using namespace std::chrono_literals;

// Stands in for the reward pop-up: keeps what the ride hands it.
class RewardProbe final : public UIView, public IRewardView {
public:
    void Init(std::vector<Reward> given) override {
        rewards = std::move(given);
        ++calls;
    }
    std::vector<Reward> rewards;
    int calls = 0;
};

std::filesystem::path RewardAssets() {
    return std::filesystem::path(UI_TEST_ASSETS_DIR).parent_path().parent_path() / "ride" / "reward-assets";
}

class RewardHandOverTest : public ScreenTest {
protected:
    // Registered before a test opens RewardUI, so that the script name in the test's assets finds
    // the probe.
    RewardHandOverTest() : ScreenTest({RewardAssets()}) { ScriptRegistry::Register<RewardProbe>("RewardProbe"); }
};

TEST_F(RewardHandOverTest, TheRideHandsThePopUpEachNewTitleInTextOrderThenTheLevel) {
    AbstractGame::ShowReward("3,,x,7", 12);
    ASSERT_TRUE(StepUntil([&] { return Screen("RewardUI") != nullptr; }, 5s));
    RewardProbe& popup = *Screen("RewardUI")->GetComponent<RewardProbe>();
    EXPECT_EQ(popup.calls, 1);
    EXPECT_EQ(popup.rewards, (std::vector<IRewardView::Reward>{
                                 {IRewardView::TITLE, 3}, {IRewardView::TITLE, 7}, {IRewardView::LEVEL, 12}}))
        << "empty parts and parts that are no id are left out";
}

TEST_F(RewardHandOverTest, NothingNewOpensNoPopUp) {
    // Neither separators alone, an x, nor a level of 0 or below counts as a reward.
    const std::pair<const char*, int> CASES[] = {{"", 0}, {",,", 0}, {"", -1}, {"x", 0}};
    for (const auto& [titles, level] : CASES) {
        SCOPED_TRACE(titles);
        AbstractGame::ShowReward(titles, level);
        // Absence proves something only after a pop-up would have had time to open.
        StepFor(1s);
        EXPECT_EQ(Screen("RewardUI"), nullptr);
    }
}

} // namespace
