/*
 * Runs rides in the HUD template, places the riders by writing their distances, steps the time on
 * and reads back what the board, the progress bar and the finish list show. A test calls RaceWith
 * first, preceded by LoadMedals where medal sprites are compared. After that it changes rider
 * fields such as realDistance, speed or costTime, or reports a finish with SetRoleOver, and lets
 * StepFor carry the change to the widgets. A board row stands for a place and takes over whichever
 * rider holds it, so rows are found by role id and looked up again once time has passed.
 */
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "HudRaceFixture.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/ride/FinishRank.h"
#include "screens/ride/FinishRankItem.h"
#include "screens/ride/GameRank.h"
#include "screens/ride/GameRankItem.h"
#include "screens/ride/ImageAnchor.h"
#include "screens/ride/LabelAnchor.h"
#include "support/UiHarness.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t CHAMPION_MAP = 5001; // the shipped champion race, 10 km
constexpr std::int64_t TEAM_MAP = 5003;     // the shipped team race, 12 km
constexpr std::int64_t FIRST_OTHER = 800001;

// The board, the progress bar's markers and the finish list of the real HUD template, with the
// riders' places set by hand.
class HudRankingBoardTest : public HudRaceFixture {
protected:
    // The user and others riders, every one at its own distance; the user starts in front.
    void RaceWith(GameType type, std::int64_t map, int others) {
        // The riders are added between RideOf and Ready, so the board's first refresh already has
        // the full field.
        RideOf(type, map);
        AddRider(USER_ID, "rider", 1).realDistance = 5000;
        // Bots 0, 1 and 2 stand at 4000, 3990 and 3980 m: no two riders tie, and the order is the
        // user, then the bots by number.
        for (int i = 0; i < others; ++i)
            AddRider(FIRST_OTHER + i, "bot" + std::to_string(i), i % 2 + 1).realDistance = 4000 - 10.0 * i;
        Ready();
        StepFor(3s); // the board's first refresh flips every row
    }
    // The reference is to a place's row, which may carry another rider after the next refresh, so
    // call this again after stepping.
    GameRankItem& RowOf(std::int64_t roleId) {
        for (const Ref<GameRankItem>& each : Board().Items())
            if (each->roleID == roleId)
                return *each;
        throw std::runtime_error("no row");
    }
    // The medals, which the ride's loading preloads.
    void LoadMedals() {
        // Only loads that delivered a sprite count, so a missing medal fails here and not later as
        // a comparison of two null sprites.
        int loaded = 0;
        for (int rank = 1; rank <= 3; ++rank)
            medals.push_back(ResourceManager::Instance()->LoadIcon(
                "img_ranking" + std::to_string(rank),
                [&loaded](std::shared_ptr<const Sprite> icon, LoadTaskHandle) { loaded += icon ? 1 : 0; }));
        ASSERT_TRUE(StepUntil([&] { return loaded == 3; }, 5s));
    }
    // An unknown id throws, so callers can write to the result without a null check.
    GameRole& Rider(std::int64_t roleId) {
        for (const Ref<GameRole>& rider : controller->Roles())
            if (rider->roleId == roleId)
                return *rider;
        throw std::runtime_error("no such rider");
    }
    // The user moves to that place among the others, who stand 10 m apart.
    void UserAtRank(int rank) { controller->User()->realDistance = 4000 - 10.0 * (rank - 2) - 5; }

    std::vector<LoadTaskHandle> medals;

    GameRank& Board() { return *Screen("GameUI")->GetComponentInChildren<GameRank>(true); }
    float ContentY() { return RectTransform::Of(*Board().content).anchoredPosition().y; }
    // Rows lie at falling y, so RowY(0) - RowY(i) is the positive distance the content moves up to
    // bring row i to the top.
    float RowY(std::size_t i) { return RectTransform::Of(Board().Items()[i]->gameObject()).anchoredPosition().y; }
};

TEST_F(HudRankingBoardTest, TheBadgeShowsTheUsersRankAndTheBoardKeepsTheUsersRowThirdFromTheTop) {
    LoadMedals();
    RaceWith(GameType::Champion, CHAMPION_MAP, 24);
    ASSERT_EQ(Board().Items().size(), 25u);
    struct Case {
        int rank;
        bool isMedal;
    };
    // The places jump up and down the list, so one board has to scroll both ways and switch its
    // badge between medal and number repeatedly.
    for (const Case c : {Case{10, false}, Case{2, true}, Case{25, false}, Case{1, true}, Case{4, false},
                         Case{18, false}, Case{3, true}, Case{19, false}}) {
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        // Rank 10 gives 4000 - 80 - 5 = 3915 m, between bot8 at 3920 and bot9 at 3910, so nine
        // riders are ahead. The extra 5 m prevents a tie. Rank 1 gives 4005 m, and rank 25 gives
        // 3765 m, behind bot23 at 3770.
        UserAtRank(c.rank);
        // Leaves time for a refresh and for the scroll after it to come to rest, which the exact
        // comparisons of ContentY need.
        StepFor(2.5s);
        ASSERT_EQ(Board().rankNo, c.rank);
        EXPECT_TRUE(IsShown("GameUI", "ranking"));
        EXPECT_EQ(TextOf("GameUI", "ranking/maptex"), "冠军赛场") << "the race's route beside the badge";
        EXPECT_EQ(IsShown("GameUI", "ranking/rankingImage"), c.isMedal);
        EXPECT_EQ(IsShown("GameUI", "ranking/rankingtex"), !c.isMedal);
        if (c.isMedal) {
            const Image* medal = Board().rankingImage.Get();
            ASSERT_NE(medal->sprite(), nullptr);
            // Sprites are compared by identity: the badge must show the very sprite that
            // LoadMedals loaded.
            EXPECT_EQ(medal->sprite(), ResourceManager::Instance()->FindIcon("img_ranking" + std::to_string(c.rank)));
        } else {
            EXPECT_EQ(TextOf("GameUI", "ranking/rankingtex"), std::to_string(c.rank));
        }
        // Places 1 to 3 are visible without scrolling. Place 4 moves the content by one row,
        // RowY(0) - RowY(1). Beyond LAST_FOLLOWED_RANK the content rests at one fixed offset,
        // whatever the place.
        if (c.rank <= 3)
            EXPECT_EQ(ContentY(), 0);
        else if (c.rank > GameRank::LAST_FOLLOWED_RANK)
            EXPECT_EQ(ContentY(), GameRank::BOTTOM_OFFSET);
        else
            EXPECT_EQ(ContentY(), RowY(0) - RowY(c.rank - 3)) << "the user's row is the third from the top";
        // Rows are indexed by place from 0, so place 10 is row 9.
        EXPECT_EQ(Board().Items()[c.rank - 1]->roleID, USER_ID);
    }
}

TEST_F(HudRankingBoardTest, TheBadgeShowsTheUsersRankAlsoWhenTheOrderNeverChanges) {
    LoadMedals();
    RaceWith(GameType::Champion, CHAMPION_MAP, 3); // the user leads from the start: no row changes rider
    ASSERT_EQ(Board().rankNo, 1);
    EXPECT_TRUE(IsShown("GameUI", "ranking"));
    EXPECT_EQ(TextOf("GameUI", "ranking/maptex"), "冠军赛场");
    ASSERT_TRUE(IsShown("GameUI", "ranking/rankingImage"));
    EXPECT_EQ(Board().rankingImage->sprite(), ResourceManager::Instance()->FindIcon("img_ranking1"));
    EXPECT_EQ(Board().Items()[0]->roleID, USER_ID) << "the row took its rider with the first flip";
}

TEST_F(HudRankingBoardTest, ARowsObserveButtonWatchesThatRiderInATeamRaceOnceTheUserHasFinished) {
    RaceWith(GameType::TeamPK, TEAM_MAP, 3);
    ASSERT_EQ(controller->SelectedRole(), controller->User());
    GameRankItem& other = RowOf(FIRST_OTHER + 1);
    // The tap itself has to succeed even before the finish; it is the change of the watched rider
    // that must not happen.
    ASSERT_TRUE(UiHarness::Tap(other.gameObject(), "btn_observe"));
    EXPECT_EQ(controller->SelectedRole(), controller->User()) << "a rider still riding keeps watching themself";

    controller->User()->SetRoleOver(1);
    // Long enough for a board refresh, which may give a row to another rider; hence the new RowOf
    // calls below.
    StepFor(1.1s);
    ASSERT_TRUE(UiHarness::Tap(RowOf(FIRST_OTHER + 1).gameObject(), "btn_observe"));
    EXPECT_EQ(controller->SelectedRole(), &Rider(FIRST_OTHER + 1)) << "a finished rider watches the row's rider";
    // A second choice shows that the watched rider can be changed again, not just once.
    ASSERT_TRUE(UiHarness::Tap(RowOf(FIRST_OTHER + 2).gameObject(), "btn_observe"));
    EXPECT_EQ(controller->SelectedRole(), &Rider(FIRST_OTHER + 2));
}

TEST_F(HudRankingBoardTest, ADragFreezesTheScrollUntilFiveSecondsAfterItEnds) {
    RaceWith(GameType::Champion, CHAMPION_MAP, 24);
    UserAtRank(10);
    StepFor(2.5s);
    // Must be above 0: the drag moves the content back towards the top, which would not show on a
    // board already there.
    const float followed = ContentY();
    ASSERT_GT(followed, 0);

    ASSERT_TRUE(UiHarness::Drag(*Screen("GameUI"), "gamerank", {0, -150}, 6));
    const float dragged = ContentY();
    EXPECT_LT(dragged, followed) << "the finger moved the rows";
    EXPECT_TRUE(Board().dragBol);
    // A new place during the pause would normally scroll the board. rankNo reaching 12 proves that
    // refreshes still run, so the unmoved content is due to the pause alone.
    UserAtRank(12);
    StepFor(3s);
    ASSERT_EQ(Board().rankNo, 12);
    EXPECT_EQ(ContentY(), dragged) << "no scroll while the drag pause runs";

    // With the 3 s above this makes 5.5 s since the drag, just past the pause.
    StepFor(2.5s); // five seconds since the drag ended
    EXPECT_FALSE(Board().dragBol);
    UserAtRank(14);
    StepFor(2.5s);
    EXPECT_EQ(ContentY(), RowY(0) - RowY(14 - 3)) << "the board follows the user again";
}

TEST_F(HudRankingBoardTest, EachRiderHasAMarkerRedWhenAheadOfTheObservedRiderGreenBehindAndNoneForItself) {
    RaceWith(GameType::TeamPK, TEAM_MAP, 3);
    Rider(FIRST_OTHER).realDistance = 6000;     // ahead
    Rider(FIRST_OTHER + 1).realDistance = 5000; // level
    Rider(FIRST_OTHER + 2).realDistance = 1200; // behind
    StepFor(0.5s);
    GameObject& bar = *Screen("GameUI")->FindChild("progress")->FindChild("bar");
    const float width = RectTransform::Of(bar).rect().width;
    // The four include the user's own marker: its graphic is disabled, but the marker itself stays
    // on the bar.
    std::vector<ImageAnchor*> markers = bar.GetComponentsInChildren<ImageAnchor>(false);
    ASSERT_EQ(markers.size(), 4u) << "one marker per rider";
    for (ImageAnchor* marker : markers) {
        GameRole& rider = *marker->Role();
        SCOPED_TRACE(rider.roleName);
        const bool isUser = &rider == controller->User();
        EXPECT_EQ(marker->graphic->enabled(), !isUser) << "the observed rider has no dot";
        // The comparison is strict, so the level rider at 5000 m counts as not ahead, and so does
        // the user.
        EXPECT_EQ(marker->IsAhead(), rider.realDistance > 5000);
        if (!isUser) {
            EXPECT_EQ(marker->graphic->color().r > marker->graphic->color().g, rider.realDistance > 5000)
                << "red ahead, green behind or level";
        }
        // A marker's x is its share of the 12 km route: 6000 m lies at half the bar's width, 1200
        // m at a tenth.
        EXPECT_NEAR(RectTransform::Of(marker->gameObject()).anchoredPosition().x, width * rider.realDistance / 12000,
                    0.01);
    }
    LabelAnchor& percent = *bar.GetComponentInChildren<LabelAnchor>(true);
    // 5000 / 12000 = 0.41666..., written as a percentage with two decimals.
    EXPECT_EQ(percent.label->text(), "41.67%");
    EXPECT_NEAR(RectTransform::Of(percent.gameObject()).anchoredPosition().x, width * 5000 / 12000, 0.01);
    EXPECT_EQ(TextOf("GameUI", "progress/label"), "5.00公里");

    // The markers found earlier are kept, so the same marker has to change sides when its rider
    // overtakes.
    Rider(FIRST_OTHER + 2).realDistance = 7000; // now ahead
    StepFor(0.5s);
    for (ImageAnchor* marker : markers)
        if (marker->Role()->roleId == FIRST_OTHER + 2) {
            EXPECT_TRUE(marker->IsAhead());
        }
}

TEST_F(HudRankingBoardTest, TheFinishListFillsAsRidersFinishAndHidesTenSecondsLaterUntilTheUserHasFinished) {
    LoadMedals();
    RaceWith(GameType::Champion, CHAMPION_MAP, 12);
    FinishRank& list = *Screen("GameUI")->GetComponentInChildren<FinishRank>(true);
    const float waiting = RectTransform::Of(list.gameObject()).anchoredPosition().x;
    EXPECT_LT(waiting, 0) << "off the left edge until the first finish";

    // Place 3 is reported before place 1 to show that the list sorts by place and not by arrival.
    // The time is set before SetRoleOver, so it is there when the finish is reported.
    GameRole& third = Rider(FIRST_OTHER + 2);
    third.costTime = 3723.9;
    third.SetRoleOver(3);
    GameRole& first = Rider(FIRST_OTHER);
    first.costTime = 3600;
    first.SetRoleOver(1);
    // The slide has to be over by now, since x is compared with exactly 0.
    StepFor(1.2s);
    EXPECT_EQ(RectTransform::Of(list.gameObject()).anchoredPosition().x, 0) << "slid in to the left edge";
    ASSERT_TRUE(list.Items()[0]->gameObject().activeInHierarchy());
    ASSERT_TRUE(list.Items()[1]->gameObject().activeInHierarchy());
    EXPECT_FALSE(list.Items()[2]->gameObject().activeInHierarchy());
    struct Row {
        std::size_t index;
        std::string name;
        std::string time;
        int rank;
    };
    // 3723.9 s is 1 h, 2 min and 3.9 s: the fraction is cut off, not rounded up to 04.
    for (const Row& row : {Row{0, "bot0", "01:00:00", 1}, Row{1, "bot2", "01:02:03", 3}}) {
        SCOPED_TRACE(row.name);
        FinishRankItem& item = *list.Items()[row.index];
        EXPECT_EQ(item.txt_name->text(), row.name);
        EXPECT_EQ(item.txt_time->text(), row.time);
        EXPECT_TRUE(item.ima_rank->gameObject().activeSelf()) << "a medal for the places 1 to 3";
        EXPECT_EQ(item.ima_rank->sprite(),
                  ResourceManager::Instance()->FindIcon("img_ranking" + std::to_string(row.rank)));
        EXPECT_FALSE(item.txt_rank->gameObject().activeSelf());
    }

    GameRole& eleventh = Rider(FIRST_OTHER + 10);
    eleventh.SetRoleOver(11); // beyond the list: nothing moves
    // Together with the 1.2 s above, 10.2 s have passed since the last listed finish. Had place 11
    // restarted the countdown, only 9 s of it would be over and the list would still show.
    StepFor(9s);
    EXPECT_FALSE(list.gameObject().activeSelf()) << "hidden ten seconds after the last listed finish";

    GameRole& fourth = Rider(FIRST_OTHER + 3);
    fourth.costTime = 61;
    fourth.SetRoleOver(4);
    StepFor(1.2s);
    ASSERT_TRUE(list.gameObject().activeSelf()) << "back at the next finisher";
    // Place 4 takes the third row because nobody has reported place 2: rows fill without gaps.
    // Past place 3 a number replaces the medal.
    FinishRankItem& row = *list.Items()[2];
    EXPECT_EQ(row.txt_rank->text(), "4");
    EXPECT_FALSE(row.ima_rank->gameObject().activeSelf());
    EXPECT_EQ(row.txt_time->text(), "00:01:01");

    controller->User()->costTime = 100;
    controller->User()->SetRoleOver(5);
    // Longer than the ten seconds after which the list would otherwise hide.
    StepFor(12s);
    EXPECT_TRUE(list.gameObject().activeSelf()) << "the list stays once the user has finished";
}

TEST_F(HudRankingBoardTest, EachRowsArrowTellsWhetherItsRidersSpeedRoseSinceTheRowsLastRefresh) {
    RaceWith(GameType::Champion, CHAMPION_MAP, 2);
    GameRole& rider = Rider(FIRST_OTHER);
    const auto row = [&]() -> GameRankItem& {
        for (const Ref<GameRankItem>& each : Board().Items())
            if (each->roleID == FIRST_OTHER)
                return *each;
        throw std::runtime_error("no row");
    };
    struct Case {
        double speed; // m/s
        bool isFaster;
    };
    // Each speed is judged against the one before: 7 after 5 is a rise, 6 after 7 is not, and an
    // unchanged 6 also counts as not faster.
    for (const Case c : {Case{5, true}, Case{7, true}, Case{6, false}, Case{6, false}, Case{6.5, true}}) {
        SCOPED_TRACE(c.speed);
        rider.speed = c.speed;
        // Exactly one refresh must fall in this step: a second one would compare the speed with
        // itself and turn a rise into no rise.
        StepFor(1.1s); // one refresh
        EXPECT_EQ(row().isFaster, c.isFaster);
        EXPECT_EQ(row().SpeedSpr->color().g > row().SpeedSpr->color().r, c.isFaster) << "green up, red down";
        // The row shows whole km/h: 7 m/s is 25.2 and reads 25, 6 m/s is 21.6 and reads 22.
        EXPECT_EQ(row().speed->text(), fmt::format("{:.0f}", c.speed * 3.6));
    }
}

} // namespace
