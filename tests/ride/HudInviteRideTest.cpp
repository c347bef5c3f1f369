/*
 * Calls the HUD's invitation hooks directly and watches what they answer through a callback. In a
 * Training ride the rider is asked through ConfirmUI and his choice becomes the answer, while a
 * course refuses without a dialog. The other checks accept an invitation when there is no race to
 * go to, and expect the ride and its HUD to stay.
 */
#include <chrono>
#include <string>
#include <vector>

#include "HudRideTest.h"
#include "rooms/ChampionData.h"
#include "support/LogCapture.h"
#include "ui/ConfirmUI.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* LEAVE_MESSAGE = "接受邀请后您将立即结束当前的骑行,\n并保存成绩。您确定这样做吗？";

// The HUD's answers to an accepted friend-race invitation, in a Training ride and in a course.
class HudInviteRideTest : public HudRideTest {
protected:
    // Answers in the order they came, so the size also shows when a call gave none.
    std::vector<bool> answers;
    // The callback writes into this fixture, so it must not be called after the test has ended.
    std::function<void(bool)> Reply() {
        return [this](bool yes) { answers.push_back(yes); };
    }
};

TEST_F(HudInviteRideTest, ATrainingRideAsksTheRiderBeforeItLetsTheInvitationEndIt) {
    RideToTheCountDownEnd(GameType::Training);
    EXPECT_TRUE(Hud().beforePopInvite());
    Hud().beforeInviteAccepted(Reply());
    ASSERT_TRUE(StepUntil([&] { return CanTap("ConfirmUI", "panel/btn_left"); }, 5s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), LEAVE_MESSAGE);
    Hud().beforeInviteAccepted(Reply()); // a dialog is open: no second one, no answer
    Step();
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    // Exactly one answer after two calls: the call made while the dialog was open added nothing.
    EXPECT_EQ(answers, std::vector<bool>{false});

    Hud().beforeInviteAccepted(Reply());
    ASSERT_TRUE(StepUntil([&] { return CanTap("ConfirmUI", "panel/btn_right"); }, 5s));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    // The yes may come some steps after the tap, so the second answer is waited for.
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }, 5s));
    EXPECT_TRUE(answers.back()) << "yes once the ride may end";
    Hud().afterInviteAccepted(Reply());
    EXPECT_FALSE(answers.back());
}

TEST_F(HudInviteRideTest, ACourseRideUnderWayRefusesAndAnAcceptanceWithoutARaceLeavesItAlone) {
    RideToTheCountDownEnd(GameType::Course);
    EXPECT_FALSE(Hud().beforePopInvite());
    Hud().beforeInviteAccepted(Reply());
    // The refusal is there as soon as the call returns, with no step in between.
    EXPECT_EQ(answers, std::vector<bool>{false});
    Hud().onInviteAccpeted(true); // the live room holds no race: the HUD stays
    StepFor(1s);
    EXPECT_NE(GameObject::Find("GameUI"), nullptr);
}

TEST_F(HudInviteRideTest, AnAcceptedRaceThatCannotBeRiddenLeavesTheRiderInHisRideWithItsHud) {
    RideToTheCountDownEnd(GameType::Training);
    // This is the live room that the HUD reads, so it is filled in before the acceptance is
    // reported.
    ChampionData& room = DataHandler::Instance()->ChampionData();
    room.roomId = "friend-1";
    room.gameType = GameType::FriendPK;
    room.mapId = 424242; // no race of the configuration
    room.status = GameStatus::NoReady;
    // Has to exist before the call, or the refusal would be logged unseen. A count of 1 also shows
    // that the race was asked for only once.
    LogCapture log;
    Hud().onInviteAccpeted(true);
    StepFor(1s);
    EXPECT_EQ(log.CountContaining("NextGame refused: FriendPK 424242"), 1) << "the HUD asked for the race";
    EXPECT_NE(GameObject::Find("GameUI"), nullptr);
    EXPECT_TRUE(Controller().isPlaying());
}

} // namespace
