/*
 * Runs a team race and a champion race against bots and compares the HUD's race widgets with the
 * riders' state in the controller. The team race checks the load box, the markers on the bar and
 * the minimap, and the finish list; the champion race samples the place badge once a second.
 * Expected values are worked out from distances and places during the race, because the course of
 * a race is not fixed beforehand. Subscriptions gather the load levels and the finish while the
 * race runs.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "RaceTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ride/CadenceUI.h"
#include "screens/ride/FinishRank.h"
#include "screens/ride/FinishRankItem.h"
#include "screens/ride/GameRank.h"
#include "screens/ride/ImageAnchor.h"
#include "screens/ride/Minimap.h"
#include "screens/ride/MinimapActor.h"
#include "standin/RoomBots.h"

namespace {

using namespace std::chrono_literals;
using standin::RoomBots;
using standin::RoomRace;

constexpr std::int64_t FIRST_BOT = 900001;

// The HUD's race widgets over whole room races against the stand-in's bots: the riders' places and
// distances come from the room.
class HudRaceBotsTest : public RaceTest {
protected:
    static GameObject& Hud() { return *GameObject::Find("GameUI"); }
    // Dereferences what it finds, so the widget has to be part of the HUD.
    template<typename T> static T& Widget() { return *Hud().GetComponentInChildren<T>(true); }
};

TEST_F(HudRaceBotsTest, ATeamRaceRollsTheLoadBoxMarksEveryRiderAndListsTheFinishers) {
    GoHome();
    const std::string roomId =
        raceEngine->Open(RoomRace::Kind::Team, {{ROLE_ID, "rider", 1}}, RoomBots::Field(FIRST_BOT, 7, 5, 20, true));
    EnterOpened(roomId, GameType::TeamPK);
    StartRide(GameType::TeamPK, TEAM_MAP);
    GameController& controller = Controller();
    std::vector<int> levels;
    SubscriptionSet hooks;
    // Subscribed before the race begins, so the list holds the levels in order and its last entry
    // is the one in force.
    hooks.Add(AbstractGame::onObstacleChanged.Subscribe([&] { levels.push_back(controller.Obstacle()); }));
    ASSERT_TRUE(RaceUntil([&] { return controller.isPlaying(); }, 20s));
    ASSERT_TRUE(RaceUntil([&] { return Room().gameTime > 20; }, 40s));

    // The load box: open with the level in force on show.
    CadenceUI& box = Widget<CadenceUI>();
    ASSERT_FALSE(levels.empty()) << "the race changed its load terms";
    ASSERT_TRUE(std::any_of(levels.begin(), levels.end(), [](int level) { return level > 0; }))
        << "the box had a level to show";
    // The condition is never true, so this simply runs the race for a second; its result says
    // nothing and is ignored.
    RaceUntil([] { return false; }, 1s); // the box's opening or closing runs out
    // Either end state may be met, depending on the race: levels 0, 4 leave the box open showing
    // 4, while 0, 4, 0 leave it closed at its hidden width.
    if (levels.back() > 0) {
        EXPECT_TRUE(box.IsBoxOpen());
        EXPECT_EQ(box.txt_obstacle_show->text(), std::to_string(levels.back()));
    } else {
        EXPECT_EQ(RectTransform::Of(*box.go_obstacle).sizeDelta().x, box.vector_hide.x) << "closed at level 0";
    }

    // A marker per rider on the bar and on the minimap, at the rider's distance.
    std::vector<ImageAnchor*> markers = Hud().FindChild("progress")->GetComponentsInChildren<ImageAnchor>(false);
    ASSERT_EQ(markers.size(), controller.Roles().size());
    for (ImageAnchor* marker : markers) {
        SCOPED_TRACE(marker->Role()->roleId);
        // Strictly greater, so the user's own marker and a rider exactly level with the user are
        // not ahead.
        EXPECT_EQ(marker->IsAhead(), marker->Role()->realDistance > controller.User()->realDistance);
    }
    EXPECT_EQ(Widget<Minimap>().Actors().size(), controller.Roles().size());

    // The finish list, in the room's order, as the riders come in.
    bool isOver = false;
    hooks.Add(GameController::onFinish.Subscribe([&] { isOver = true; }));
    ASSERT_TRUE(RaceUntil([&] { return isOver; }, 90s));
    FinishRank& list = Widget<FinishRank>();
    std::vector<const GameRole*> finished;
    for (const Ref<GameRole>& rider : controller.Roles())
        if (rider->isOver > 0 && rider->rankNo > 0 && rider->rankNo <= FinishRank::LISTED_PLACES)
            finished.push_back(rider.Get());
    // Sorted by place so that the rider at index i belongs in row i of the list.
    std::sort(finished.begin(), finished.end(),
              [](const GameRole* a, const GameRole* b) { return a->rankNo < b->rankNo; });
    ASSERT_FALSE(finished.empty());
    EXPECT_TRUE(list.gameObject().activeSelf()) << "the user finished: the list stays";
    // Stops at the shorter of the two, so rows without a finisher are not looked at.
    for (std::size_t i = 0; i < finished.size() && i < list.Items().size(); ++i) {
        SCOPED_TRACE(i);
        const FinishRankItem& row = *list.Items()[i];
        EXPECT_TRUE(row.gameObject().activeSelf());
        EXPECT_EQ(row.txt_name->text(), finished[i]->roleName);
        // The first three places show an image and later ones a number: place 3 has the image,
        // place 4 has the text 4.
        EXPECT_EQ(row.ima_rank->gameObject().activeSelf(), finished[i]->rankNo <= 3);
        if (finished[i]->rankNo > 3) {
            EXPECT_EQ(row.txt_rank->text(), std::to_string(finished[i]->rankNo));
        }
    }
}

TEST_F(HudRaceBotsTest, AChampionRaceShowsTheUsersPlaceOnTheBadgeAsTheBotsPassAndFallBehind) {
    raceEngine->SetChampionBots(RoomBots::Field(FIRST_BOT, 3, 7, 20, false));
    GoHome();
    EnterChampion();
    StartRide(GameType::Champion, CHAMPION_MAP);
    GameController& controller = Controller();
    ASSERT_TRUE(RaceUntil([&] { return controller.isPlaying(); }, 20s));
    GameRank& board = Widget<GameRank>();
    std::vector<int> ranks;
    for (int second = 0; second < 40; ++second) {
        RaceUntil([] { return false; }, 1s);
        // Notes a place only when it changes, so 4, 4, 3, 3, 4 is kept as 4, 3, 4.
        if (board.rankNo > 0 && (ranks.empty() || ranks.back() != board.rankNo))
            ranks.push_back(board.rankNo);
        // The board has no place to show yet, so there is nothing to compare in this second.
        if (board.rankNo == 0)
            continue;
        // The expected place is one more than the riders strictly ahead of the user: with two
        // ahead it is 3, and a board showing 2 to 4 passes.
        int ahead = 0;
        for (const Ref<GameRole>& rider : controller.Roles())
            ahead += rider.Get() != controller.User() && rider->realDistance > controller.User()->realDistance ? 1 : 0;
        // The board sorts once a second: allow the place of the last refresh.
        EXPECT_NEAR(board.rankNo, ahead + 1, 1) << "at second " << second;
    }
    ASSERT_FALSE(ranks.empty());
    // Taken from the last place shown. The badge shows either the image or the number, so the two
    // checks are opposites.
    const bool isMedal = board.rankNo <= 3;
    EXPECT_TRUE(Hud().FindChild("ranking")->activeSelf());
    EXPECT_EQ(board.rankingImage->gameObject().activeSelf(), isMedal);
    EXPECT_EQ(board.rankingtex->gameObject().activeSelf(), !isMedal);
}

} // namespace
