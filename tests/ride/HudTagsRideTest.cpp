/*
 * Follows the rider tags and the minimap through a free ride with recorded riders, first as
 * objects in the HUD and then in the pictures written of it. Tags are matched to riders by
 * identity, and the minimap's markers are checked by working out the map position again from each
 * rider's place in the world. The picture test turns snapshots on before the ride, and the fixture
 * turns that shared setting off again.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "HudRideTest.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ride/Minimap.h"
#include "screens/ride/MinimapActor.h"
#include "screens/ride/Rider.h"
#include "ui/ScreenSnapshot.h"

namespace {

using namespace std::chrono_literals;

// The rider tags and the minimap over a free ride on the fixture route with its recorded riders:
// the real path, camera and HUD template.
class HudTagsRideTest : public HudRideTest {
protected:
    ~HudTagsRideTest() override { ScreenSnapshot::Disable(); }

    static std::vector<Rider*> Tags() { return Hud().gameObject().GetComponentsInChildren<Rider>(true); }
    // Matches by the rider's address, not by name. Gives null when no tag has that rider as its
    // target, so callers check before use.
    static Rider* TagOf(const GameRole& rider) {
        for (Rider* tag : Tags())
            if (tag->Target() == &rider)
                return tag;
        return nullptr;
    }
    static Minimap& Map() { return *Hud().gameObject().GetComponentInChildren<Minimap>(true); }
    // Pictures whose name holds the text, in order.
    static std::vector<std::filesystem::path> Pictures(const std::filesystem::path& folder, const std::string& text) {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().find(text) != std::string::npos)
                found.push_back(entry.path());
        // Directory order is not fixed; sorting makes the first entry the same on every run.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(HudTagsRideTest, TheStartCheckShowsTheUsersTagOverItsFigureForThreeSeconds) {
    RideWithRecorded();
    GameRole& user = *Controller().User();
    std::size_t riders = 0;
    for (const Ref<GameRole>& rider : Controller().Roles())
        riders += rider ? 1 : 0;
    // The tags are waited for, since TagOf finds nothing until the rider's tag exists.
    ASSERT_TRUE(StepUntil([&] { return Tags().size() == riders; }, 5s)) << "a tag per rider";
    Rider* tag = TagOf(user);
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(StepUntil([&] { return tag->gameObject().activeSelf(); }, 2s)) << "named by the start check";
    EXPECT_EQ(tag->info->text(), user.RoleNameEllipsis());
    // The tag's position is compared with half the HUD's size on either side of zero: on a HUD
    // 1080 high, y has to lie between -540 and 540, and a tag on the bottom edge itself, at -540,
    // fails.
    const Rect hud = RectTransform::Of(Hud().gameObject()).rect();
    const Vector2 at = RectTransform::Of(tag->gameObject()).anchoredPosition();
    EXPECT_LT(std::fabs(at.x), hud.width / 2) << "on the display";
    EXPECT_GT(at.y, -hud.height / 2) << "in front of the camera: not pinned to the bottom";
    EXPECT_LT(at.y, hud.height / 2);
    for (Rider* other : Tags())
        if (other != tag) {
            EXPECT_FALSE(other->gameObject().activeSelf()) << "only the named rider";
        }
    // A little past the time a tag is shown, so that the last frame of it is over.
    StepFor(std::chrono::duration<float>(Rider::SHOWN_SECONDS + 0.2f));
    EXPECT_FALSE(tag->gameObject().activeSelf());
}

TEST_F(HudTagsRideTest, TheMinimapDrawsTheRouteFromThePathAndAMarkerWhereEachRiderIs) {
    RideWithRecorded();
    StepFor(5s);
    Minimap& map = Map();
    EXPECT_TRUE(map.gameObject().activeInHierarchy());
    EXPECT_EQ(map.RouteDots(), static_cast<std::size_t>(Minimap::ROUTE_DOTS + 1)) << "the route, dot by dot";
    // The positions below divide by this width, so a route area without one ends the test here.
    ASSERT_GT(map.pathRect.width, 0);
    std::size_t riders = 0;
    for (const Ref<GameRole>& rider : Controller().Roles())
        riders += rider ? 1 : 0;
    ASSERT_EQ(map.Actors().size(), riders);
    const Rect size = RectTransform::Of(*map.content).rect();
    for (const Ref<MinimapActor>& marker : map.Actors()) {
        const GameRole& rider = *marker->Target();
        SCOPED_TRACE(rider.roleName);
        const Vector3 eye = rider.Eye();
        EXPECT_GE(eye.x, map.pathRect.x);
        EXPECT_LE(eye.x, map.pathRect.x + map.pathRect.width) << "the route's area holds every rider";
        const Vector2 at = RectTransform::Of(marker->gameObject()).anchoredPosition();
        // The rider's share of the route area, scaled to the map's content and moved by half, as
        // zero is the middle. With an area from 100, 400 wide, a rider at 200 and content 800
        // wide: 800 * 100 / 400 - 400 = -200.
        EXPECT_NEAR(at.x, size.width * (eye.x - map.pathRect.x) / map.pathRect.width - size.width / 2, 0.5);
        // The map is seen from above, so the world's z becomes the map's y, and the area's y and
        // height are measured along z.
        EXPECT_NEAR(at.y, size.height * (eye.z - map.pathRect.y) / map.pathRect.height - size.height / 2, 0.5);
    }
    // The observed rider's marker stays inside the minimap's frame.
    const Rect frame = RectTransform::Of(map.gameObject()).rect();
    // The content moves under the frame, so a marker's place in the frame is its own position plus
    // this one: 150 with the content at -120 is 30, inside a frame 200 wide.
    const Vector2 scrolled = RectTransform::Of(*map.content).anchoredPosition();
    for (const Ref<MinimapActor>& marker : map.Actors())
        if (marker->Target() == Controller().User()) {
            const Vector2 at = RectTransform::Of(marker->gameObject()).anchoredPosition();
            EXPECT_LE(std::fabs(at.x + scrolled.x), frame.width / 2);
            EXPECT_LE(std::fabs(at.y + scrolled.y), frame.height / 2);
        }
}

TEST_F(HudTagsRideTest, ThePicturesOfARideShowTheTagsAndTheMinimap) {
    const std::filesystem::path folder = data / "snapshots";
    // Turned on before the ride, because the tags show at its start and their picture would
    // otherwise be missed.
    ASSERT_TRUE(ScreenSnapshot::Enable(folder));
    RideWithRecorded();
    // Long enough for the start's tags and for the first picture of the ride clock, at second 5.
    StepFor(6s);

    const std::vector<std::filesystem::path> tagged = Pictures(folder, "-tags-");
    ASSERT_FALSE(tagged.empty()) << "a picture when tags show";
    const Result<std::string> picture = Files::ReadText(tagged.front());
    ASSERT_TRUE(picture);
    const GameRole& user = *Controller().User();
    // Pictures are text with markup, so the name is sought between its tags; a longer text that
    // merely contains the name does not match.
    EXPECT_NE(picture->find(">" + user.RoleNameEllipsis() + "</text>"), std::string::npos) << "the tag's name";
    EXPECT_NE(picture->find("GameUI/" + user.gameObject().name() + "</title>"), std::string::npos) << "the tag's plate";

    const std::vector<std::filesystem::path> riding = Pictures(folder, "-ride-");
    ASSERT_FALSE(riding.empty());
    const Result<std::string> later = Files::ReadText(riding.front());
    ASSERT_TRUE(later);
    EXPECT_NE(later->find("GameUI/minMap/content/map/dot"), std::string::npos) << "the route on the map";
    // The marker carries the name of the rider's object in the scene, which is how it is told from
    // the other riders' markers.
    EXPECT_NE(later->find("GameUI/minMap/content/" + user.gameObject().name()), std::string::npos)
        << "the user's marker";
}

} // namespace
