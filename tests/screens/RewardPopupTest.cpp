/*
 * Checks the pop-up that shows rewards one after another. A test opens it, hands it a list through
 * Init and then moves time forward, reading which panel is visible and what has been traced. Each
 * reward has a slot of 3 seconds, so the waits of 2.9 and 3.1 seconds lie just before and just
 * after a change. Both the concrete class and the interface are used to fill it.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/home/RewardUI.h"
#include "support/ScreenTest.h"
#include "ui/IRewardView.h"

namespace {

using namespace std::chrono_literals;

const char* const POPUP = "RewardUI";

class RewardPopupTest : public ScreenTest {
protected:
    // The list is handed over only if the screen opened; otherwise the caller gets null and stops
    // on its own ASSERT.
    RewardUI* OpenWith(std::vector<RewardUI::Reward> rewards) {
        RewardUI* popup = OpenAs<RewardUI>("LobbyUI", POPUP);
        if (popup)
            popup->Init(std::move(rewards));
        return popup;
    }
    std::string Tip() { return TextOf(POPUP, "panel/txt_Tip"); }
    // Which of the three panels shows: "level", "title", "equipment" or "".
    std::string Panel() {
        // The first visible panel in this order is the answer, so the result names one panel even
        // if two were showing.
        for (auto [path, name] : {std::pair{"panel/obj_Level", "level"},
                                  {"panel/obj_Title", "title"},
                                  {"panel/obj_Equipment", "equipment"}})
            if (IsShown(POPUP, path))
                return name;
        return "";
    }
};

// The ride world opens the pop-up by its interface alone; a pop-up it cannot reach stays empty on top.
TEST_F(RewardPopupTest, TheRidesRewardStepReachesThePopupThroughItsInterface) {
    bool isOpened = false;
    root().LoadView<IRewardView>("LobbyUI", POPUP, std::function<void(IRewardView*)>([&](IRewardView* popup) {
                                     // This ASSERT leaves only the callback. The flag then stays
                                     // false, and the wait below ends the test.
                                     ASSERT_NE(popup, nullptr);
                                     popup->Init({{IRewardView::LEVEL, 5}, {IRewardView::TITLE, 2}});
                                     isOpened = true;
                                 }));
    ASSERT_TRUE(StepUntil([&] { return isOpened; }, 2s));
    Step();
    EXPECT_EQ(Panel(), "level");
    EXPECT_EQ(TextOf(POPUP, "panel/obj_Level/txt_Level"), "LV5");
    StepFor(3.1s);
    EXPECT_EQ(Panel(), "title");
    StepFor(3.1s);
    EXPECT_EQ(Screen(POPUP), nullptr) << "closed after the last";
}

TEST_F(RewardPopupTest, ShowsTheSortedRewardsThreeSecondsEachAndClosesAfterTheLast) {
    // The list is given out of order on purpose of the check: it is shown by kind and then by
    // number, so level 12 comes first, then title 3, then title 7.
    ASSERT_NE(OpenWith({{RewardUI::Title, 7}, {RewardUI::Level, 12}, {RewardUI::Title, 3}}), nullptr);
    Step();
    EXPECT_EQ(Panel(), "level");
    EXPECT_EQ(Tip(), "等级提升");
    // The old level is the new one minus one: 12 gives LV11.
    EXPECT_EQ(TextOf(POPUP, "panel/obj_Level/txt_oldLevel"), "LV11");
    EXPECT_EQ(TextOf(POPUP, "panel/obj_Level/txt_Level"), "LV12");
    StepFor(2.9s);
    EXPECT_EQ(Panel(), "level") << "each reward stays 3 s";
    StepFor(0.2s);
    EXPECT_EQ(Panel(), "title");
    EXPECT_EQ(Tip(), "获得称号");
    EXPECT_TRUE(Traced("reward: title 3"));
    // The clock now stands at about 3.1 + 3 = 6.1 seconds, just past the second change at 6. The
    // next 3.1 seconds pass the end of the third slot at 9.
    StepFor(3s);
    EXPECT_TRUE(Traced("reward: title 7"));
    EXPECT_NE(Screen(POPUP), nullptr);
    StepFor(3.1s);
    EXPECT_EQ(Screen(POPUP), nullptr);
    const std::vector<std::string>& lines = TraceLines();
    // A line that is missing gives end(), which comes before nothing, so the comparison that needs
    // it first fails.
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    EXPECT_LT(at("reward: LV12"), at("reward: title 3"));
    EXPECT_LT(at("reward: title 3"), at("reward: title 7"));
}

TEST_F(RewardPopupTest, AnEmptyListClosesAtOnceAndAnUnknownKindShowsNoReward) {
    ASSERT_NE(OpenWith({}), nullptr);
    Step();
    EXPECT_EQ(Screen(POPUP), nullptr);

    // Kind 4 matches none of the three panels, but it still takes up a full slot with its own
    // message before the pop-up closes.
    ASSERT_NE(OpenWith({{4, 1}}), nullptr);
    Step();
    EXPECT_EQ(Tip(), "没有获得奖励");
    EXPECT_EQ(Panel(), "");
    StepFor(2.9s);
    EXPECT_NE(Screen(POPUP), nullptr);
    StepFor(0.2s);
    EXPECT_EQ(Screen(POPUP), nullptr);
}

TEST_F(RewardPopupTest, TheBackButtonShowsTheNextRewardAtOnceAndClosesOnTheLast) {
    ASSERT_NE(OpenWith({{RewardUI::Level, 3}, {RewardUI::Title, 5}}), nullptr);
    Step();
    ASSERT_TRUE(Tap(POPUP, "panel/btn_back"));
    EXPECT_EQ(Panel(), "title");
    // The 2.9 seconds run from the tap, so the button has to restart the timer and not let the
    // first reward's time run on.
    StepFor(2.9s);
    EXPECT_EQ(Panel(), "title") << "the reward shown by the button stays a full 3 s";
    ASSERT_TRUE(Tap(POPUP, "panel/btn_back"));
    Step();
    EXPECT_EQ(Screen(POPUP), nullptr);
}

TEST_F(RewardPopupTest, AnEquipmentWithoutConfigurationShowsAnEmptyEquipmentPanel) {
    // The panel is chosen by the kind alone, so it appears even though this number has no
    // configured name to show.
    ASSERT_NE(OpenWith({{RewardUI::Equipment, 999999}}), nullptr);
    Step();
    EXPECT_EQ(Panel(), "equipment");
    EXPECT_EQ(Tip(), "获得道具");
    EXPECT_EQ(TextOf(POPUP, "panel/obj_Equipment/txt_Equipment"), "");
}

} // namespace
