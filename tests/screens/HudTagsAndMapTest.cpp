/*
 * Checks the name tags and the minimap of the ride HUD against a race laid out by hand. Race()
 * starts the ride, adds four riders, places them along the z axis and fixes the camera behind the
 * user; the tests then step the engine and read the HUD's components back. A tag stays hidden
 * until the controller's proximity check names its rider, so the tag tests pass through
 * StepToTheCheck() first, while the minimap tests need just the running ride. The tag projection
 * and the map's scroll are also checked as plain functions on worked numbers, without a ride.
 */
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "HudRaceFixture.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ride/GameCamera.h"
#include "screens/ride/Minimap.h"
#include "screens/ride/MinimapActor.h"
#include "screens/ride/Rider.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t TEAM_MAP = 5003;
constexpr std::int64_t NEAR_RIDER = 800001;   // 3 m ahead of the user
constexpr std::int64_t FAR_RIDER = 800002;    // 30 m ahead
constexpr std::int64_t BEHIND_RIDER = 800003; // close behind the user, behind the camera
const std::string NEAR_NAME = "近处的骑手";
const std::string FAR_NAME = "远处的骑手";
const std::string BEHIND_NAME = "后面的骑手";

// Rider tags and the minimap of the real HUD template over a team race whose riders stand where
// the test puts them; the ride controller's own proximity check names the riders near the user.
class HudTagsAndMapTest : public HudRaceFixture {
protected:
    // Order matters: a rider has to be added before PlaceAt() can find him, and the tags are
    // checked as hidden before Ready(). The 0 given for BEHIND_RIDER leaves him without a team,
    // which the team mark check relies on. The return type must stay void because the ASSERT
    // macros return from the function.
    void Race() {
        RideOf(GameType::TeamPK, TEAM_MAP);
        Map().pathRect = {-50, -50, 100, 100}; // as a template gives it: this test ride has no route clip
        AddRider(USER_ID, "rider", 1);
        AddRider(NEAR_RIDER, NEAR_NAME, 2);
        AddRider(FAR_RIDER, FAR_NAME, 1);
        AddRider(BEHIND_RIDER, BEHIND_NAME, 0);
        PlaceAt(USER_ID, {0, 0, 0});
        PlaceAt(NEAR_RIDER, {0, 0, 3});
        PlaceAt(FAR_RIDER, {0, 0, 30});
        PlaceAt(BEHIND_RIDER, {0, 0, -4.5f});
        ASSERT_TRUE(StepUntil([&] { return Tags().size() == 4; }, 5s)) << "a tag per added rider";
        Step();
        for (Rider* tag : Tags())
            EXPECT_FALSE(tag->gameObject().activeSelf()) << "hidden from the tag's first frame";
        Ready();
        // This ride has no route for the camera to follow: the view stands behind the user,
        // looking along the riders' line.
        GameCamera& camera = *controller->RideCamera();
        // Switched off before the lens is placed, so that the camera component's own update does
        // not move it afterwards.
        camera.SetEnabled(false);
        Transform& lens = camera.Viewport()->gameObject().transform;
        // The lens stands at z = -3.5 and looks along +z. NEAR_RIDER at z = 3 is 6.5 m in front of
        // it; BEHIND_RIDER at z = -4.5 is 1 m behind it yet 4.5 m from the user, so the check
        // names him although the camera cannot see him.
        lens.SetPosition({0, 1.8f, -3.5f});
        lens.SetRotation(Quaternion::Identity());
    }
    // Throws for an unknown id instead of giving null, so callers can use the reference at once.
    // The rider stays owned by the controller.
    GameRole& RiderOf(std::int64_t roleId) {
        for (const Ref<GameRole>& rider : controller->Roles())
            if (rider->roleId == roleId)
                return *rider;
        throw std::runtime_error("no such rider");
    }
    void PlaceAt(std::int64_t roleId, Vector3 place) { RiderOf(roleId).gameObject().transform.localPosition = place; }
    // The argument true includes inactive objects; without it the hidden tags would be missed, and
    // they all start hidden.
    std::vector<Rider*> Tags() { return Screen("GameUI")->GetComponentsInChildren<Rider>(true); }
    // A tag that has no target yet is passed over, as there is no role id to compare.
    Rider& TagOf(std::int64_t roleId) {
        for (Rider* tag : Tags())
            if (tag->Target() && tag->Target()->roleId == roleId)
                return *tag;
        throw std::runtime_error("no such tag");
    }
    Minimap& Map() { return *Screen("GameUI")->GetComponentInChildren<Minimap>(true); }
    // Steps to the first proximity check after the start, which comes 10 s after it.
    void StepToTheCheck() {
        // The interval of the check counts from the start of play, so that is awaited first. The
        // extra 0.1 s carries the ride just past the check, which leaves nearly all of the tags'
        // three seconds to the test.
        ASSERT_TRUE(StepUntil([&] { return controller->isPlaying(); }, 10s));
        StepFor(std::chrono::duration<float>(GameController::CHECK_POINT_EVERY + 0.1f));
    }
};

TEST_F(HudTagsAndMapTest, TagsShowForTheRidersTheCheckNamesNearTheUserAndHideThreeSecondsLater) {
    // Set up before the race so that it also captures what is logged while the riders are added.
    LogCapture log;
    Race();
    StepToTheCheck();
    Rider& nearTag = TagOf(NEAR_RIDER);
    ASSERT_TRUE(nearTag.gameObject().activeSelf());
    EXPECT_FALSE(TagOf(FAR_RIDER).gameObject().activeSelf()) << "beyond the near distance";
    EXPECT_FALSE(TagOf(USER_ID).gameObject().activeSelf()) << "the observed rider is not near itself";
    EXPECT_EQ(nearTag.info->text(), RiderOf(NEAR_RIDER).RoleNameEllipsis());
    EXPECT_TRUE(nearTag.img_team->gameObject().activeSelf()) << "the rider's team mark";
    EXPECT_FALSE(TagOf(BEHIND_RIDER).img_team->gameObject().activeSelf()) << "no mark without a team";

    // Straight ahead of the camera: over the middle of the display, above the centre.
    const Vector2 at = RectTransform::Of(nearTag.gameObject()).anchoredPosition();
    // Rider and lens share x = 0, so the tag belongs at the middle, with 60 units of play to
    // either side.
    EXPECT_LT(std::fabs(at.x), 60) << at.x;
    EXPECT_GT(at.y, 0);
    EXPECT_LT(at.y, RectTransform::Of(*Screen("GameUI")).rect().height / 2);

    // The two spans bracket the three seconds: about 2.6 s after the check the tag still shows,
    // about 3.6 s after it the tag is gone.
    StepFor(2.5s);
    EXPECT_TRUE(nearTag.gameObject().activeSelf());
    StepFor(1s);
    EXPECT_FALSE(nearTag.gameObject().activeSelf()) << "three seconds after the check";

    for (const std::string& name : {NEAR_NAME, FAR_NAME, BEHIND_NAME})
        EXPECT_EQ(log.CountContaining(name), 0) << "a rider's name never reaches the log";
    EXPECT_TRUE(Traced("hud tag shown for rider " + std::to_string(NEAR_RIDER)));
}

TEST_F(HudTagsAndMapTest, ARiderBehindTheCameraIsPinnedToTheBottomEdge) {
    Race();
    StepToTheCheck();
    Rider& behind = TagOf(BEHIND_RIDER);
    ASSERT_TRUE(behind.gameObject().activeSelf()) << "within the near distance of the user";
    GameObject& hud = *Screen("GameUI");
    // Anchored positions count from the parent's pivot, so the bottom edge lies at minus height
    // times pivot.y: a height of 1080 with a pivot of 0.5 gives -540.
    const float height = RectTransform::Of(hud).rect().height;
    EXPECT_FLOAT_EQ(RectTransform::Of(behind.gameObject()).anchoredPosition().y,
                    -height * RectTransform::Of(hud).pivot().y);
    EXPECT_GT(RectTransform::Of(TagOf(NEAR_RIDER).gameObject()).anchoredPosition().y,
              -height * RectTransform::Of(hud).pivot().y)
        << "a rider in front is not pinned";
}

TEST(RiderTagPlacementTest, ProjectsOntoTheParentAndPinsPointsBehindTheCameraToTheBottom) {
    struct Case {
        const char* what;
        Vector3 screen;
        bool isBehind;
        Vector2 expected;
    };
    const Vector2 parent{1920, 1080};
    const Vector2 pivot{0.5f, 0.5f};
    const Vector2 display{960, 540}; // the parent is twice the display's pixels
    // The screen point becomes a fraction of the display, less the pivot, times the parent's size.
    // For x = 720 that is (720 / 960 - 0.5) * 1920 = 480, and for y = 405 it is (405 / 540 - 0.5)
    // * 1080 = 270. Behind the camera x is worked out the same way, but y is replaced by the
    // bottom edge, -540.
    const Case CASES[] = {
        {"the middle of the display", {480, 270, 5}, false, {0, 0}},
        {"the lower left corner", {0, 0, 5}, false, {-960, -540}},
        {"upper right, a quarter in", {720, 405, 5}, false, {480, 270}},
        {"behind the camera keeps x, sits on the bottom", {720, 405, -5}, true, {480, -540}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const Vector2 at = Rider::AnchoredOf(c.screen, c.isBehind, parent, pivot, display);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
    }
}

TEST_F(HudTagsAndMapTest, TheCourseRidesShowNoTagWhateverTheCheckNames) {
    Race();
    StepToTheCheck();
    // Clears what the real check has shown, so that a tag found active below can come just from
    // the notices raised here.
    for (Rider* tag : Tags())
        tag->gameObject().SetActive(false);
    std::vector<GameRole*> named = {&RiderOf(NEAR_RIDER), &RiderOf(FAR_RIDER)};
    for (GameType type : {GameType::Course, GameType::DiyCourse}) {
        SCOPED_TRACE(ToString(type));
        GameController::onCheck.Raise(type, named); // the notice as a course ride's controller sends it
        Step();
        for (Rider* tag : Tags())
            EXPECT_FALSE(tag->gameObject().activeSelf());
    }
    // The counterpart that gives the loop its meaning: FAR_RIDER was too far for the real check,
    // so his tag shows because of this notice, and the course rides stayed empty because of their
    // type.
    GameController::onCheck.Raise(GameType::TeamPK, named);
    Step();
    EXPECT_TRUE(TagOf(FAR_RIDER).gameObject().activeSelf()) << "the same notice in a race shows it";
}

TEST_F(HudTagsAndMapTest, TheMinimapHasAMarkerPerRiderAtItsPlaceWithTheUserOnTop) {
    Race();
    StepFor(0.5s);
    Minimap& map = Map();
    ASSERT_EQ(map.Actors().size(), 4u);
    GameObject& content = *map.content;
    const Rect size = RectTransform::Of(content).rect();
    for (const Ref<MinimapActor>& marker : map.Actors()) {
        GameRole& rider = *marker->Target();
        SCOPED_TRACE(rider.roleName);
        const Vector2 at = RectTransform::Of(marker->gameObject()).anchoredPosition();
        // The eye's place as a fraction of pathRect, scaled to the content and counted from its
        // centre; the rect's y stands for world z. With pathRect at -50 and 100 long, an eye at z
        // = 30 gives 0.8 - 0.5, so 0.3 of the height above the centre.
        EXPECT_NEAR(at.x, size.width * (rider.Eye().x - map.pathRect.x) / map.pathRect.width - size.width / 2, 0.01);
        EXPECT_NEAR(at.y, size.height * (rider.Eye().z - map.pathRect.y) / map.pathRect.height - size.height / 2, 0.01);
        EXPECT_EQ(marker->Shown(), rider.roleId == USER_ID ? MinimapActor::Look::Player : MinimapActor::Look::Npc);
    }
    // Riders further along the map's z stand higher on it.
    EXPECT_GT(RectTransform::Of(map.Actors()[2]->gameObject()).anchoredPosition().y,
              RectTransform::Of(map.Actors()[1]->gameObject()).anchoredPosition().y);
    // Later children are drawn over earlier ones. Actors() keeps the order in which the riders
    // were added, with the user first, so his marker has to be last among the children although it
    // is first in that list.
    const std::vector<GameObject*> drawn = content.Children();
    EXPECT_EQ(drawn.back(), &map.Actors()[0]->gameObject()) << "the user's marker is drawn over the others";
}

TEST_F(HudTagsAndMapTest, ObservingAnotherRiderMarksItAndTheUsersMarkerTurnsPlain) {
    Race();
    StepFor(0.5s);
    controller->User()->isOver = 1; // a finished user may watch another rider
    controller->onRoleSelected(NEAR_RIDER);
    Step();
    // Makes sure the selection was accepted; otherwise the marker checks below would fail for a
    // misleading reason.
    ASSERT_EQ(controller->SelectedRole()->roleId, NEAR_RIDER);
    for (const Ref<MinimapActor>& marker : Map().Actors()) {
        SCOPED_TRACE(marker->Target()->roleName);
        EXPECT_EQ(marker->Shown(),
                  marker->Target()->roleId == NEAR_RIDER ? MinimapActor::Look::Observer : MinimapActor::Look::Npc);
    }
    // Compared by name, since a marker's object carries the name of its rider's object.
    EXPECT_EQ(Map().content->Children().back()->name(), RiderOf(NEAR_RIDER).gameObject().name());
}

TEST_F(HudTagsAndMapTest, TheWindLabelTellsTailOrHeadWindOfTheObservedRider) {
    struct Case {
        float heading;
        float wind;
        int level;
        std::string text; // empty: hidden
        bool isTail;
    };
    // Both the angle and the level count: 45 degrees is hidden at level 1 and a tail wind at level
    // 3, while 90 degrees is hidden even at level 3. The case 350 against 10 expects a head wind,
    // so the headings are not folded to the 20 degrees between them.
    const Case CASES[] = {
        {10, 0, 3, "顺风3级", true}, {170, 0, 3, "逆风3级", false},  {90, 0, 3, "", false}, {45, 0, 1, "", false},
        {45, 0, 3, "顺风3级", true}, {350, 10, 2, "逆风2级", false}, {0, 0, 0, "", false},
    };
    Race();
    Minimap& map = Map();
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::to_string(c.heading) + " against " + std::to_string(c.wind) + " level " +
                     std::to_string(c.level));
        controller->User()->Role()->transform.SetLocalEulerAngles({0, c.heading, 0});
        controller->game()->SetWind(c.wind, c.level);
        StepFor(1.1s); // the label refreshes every second from the HUD's ready
        EXPECT_EQ(map.go_wind->activeSelf(), !c.text.empty());
        // A hidden label may keep the text and colours of an earlier case, so they are not
        // compared.
        if (c.text.empty())
            continue;
        EXPECT_EQ(map.txt_wind->text(), c.text);
        EXPECT_EQ(map.txt_wind->color(), c.isTail ? map.color4 : map.color3);
        EXPECT_EQ(map.img_wind->color(), c.isTail ? map.color2 : map.color1);
    }
}

TEST(MinimapScrollTest, KeepsTheObservedRiderInTheMiddleAndRestsAgainstTheBorderNearTheEdges) {
    struct Case {
        const char* what;
        Vector3 world;
        Vector2 expected;
    };
    const Rect area{-100, -100, 200, 200}; // world x and z
    const Vector2 map{600, 600};
    const Vector2 frame{300, 300};
    // The scroll is the rider's offset from the area's centre in map units, negated: x = 20 gives
    // -(20 / 200 * 600) = -60. It is held within half of what the map exceeds the frame by, (600 -
    // 300) / 2 = 150, so the start corner's 300 becomes 150. The axes are limited separately, as
    // the last case shows, and world y plays no part.
    const Case CASES[] = {
        {"the map's middle", {0, 5, 0}, {0, 0}},
        {"a little off the middle", {20, 0, -10}, {-60, 30}},
        {"the start corner", {-100, 0, -100}, {150, 150}},
        {"the far corner", {100, 0, 100}, {-150, -150}},
        {"beyond the edge in x only", {-300, 0, 10}, {150, -30}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const Vector2 at = Minimap::ScrollOf(c.world, area, map, frame);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
    }
}

} // namespace
