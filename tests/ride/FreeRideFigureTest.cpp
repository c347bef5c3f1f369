/*
 * Rides a free ride in fetched equipment and checks the user's figure: first that the suit and the
 * bike are merged onto the male skeleton, then that the clip with the most weight is the idle one
 * before the start and a riding one once the rider moves. The equipment is fetched before the ride
 * is entered, and each look at the clip waits for the cross-fade to settle.
 */
#include <algorithm>
#include <chrono>
#include <string>

#include "EquippedRiderTest.h"
#include "platform/render/Animation.h"
#include "ride/RoleAnimation.h"

namespace {

using namespace std::chrono_literals;

class FreeRideFigureTest : public EquippedRiderTest {
protected:
    // The clip the figure shows most, once a cross-fade has settled.
    static std::string ShownClip(const GameRole& rider) {
        const RoleAnimation* driver = rider.Anim();
        const Animation* clips = driver ? driver->gameObject().GetComponent<Animation>() : nullptr;
        if (!clips)
            return "(no animation)";
        const auto& states = clips->States();
        // A disabled state counts as -1, so it loses even to an enabled one of weight 0: between
        // 0.9 disabled and 0.2 enabled, the second is the one shown.
        auto shown = std::max_element(states.begin(), states.end(), [](const auto& a, const auto& b) {
            return (a.enabled ? a.weight : -1) < (b.enabled ? b.weight : -1);
        });
        // Without states the end iterator must not be dereferenced, and when every state is
        // disabled the greatest is still a disabled one, so both give "(none)".
        return shown == states.end() || !shown->enabled ? "(none)" : shown->name;
    }

    // A cross-fade takes one second.
    void SettleFade() { StepFor(1500ms); }
};

TEST_F(FreeRideFigureTest, TheUsersFigureWearsTheRidersSuitAndBikeAndRidesOnlyWhileMoving) {
    FetchEquipment();
    ASSERT_TRUE(BikeRolls());
    EnterHome();
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    ASSERT_TRUE(Ride(GameType::Training, FREE_RIDE, 0));
    GameRole* user = Controller().User();
    ASSERT_NE(user, nullptr);
    ASSERT_TRUE(StepUntil([&] { return user->Anim() != nullptr; }, 5s)) << "the figure was never built";

    const RoleSkin* skin = user->Role()->GetComponent<RoleSkin>();
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->Skeleton(), nullptr);
    EXPECT_EQ(skin->Skeleton()->name(), "bone_male") << "a male clothing suit goes on the male skeleton";
    ASSERT_TRUE(StepUntil(
        [&] {
            const auto* renderer = skin->Skeleton()->GetComponent<SkinnedMeshRenderer>();
            return renderer && renderer->sharedMesh && !renderer->sharedMesh->subMeshes.empty();
        },
        5s))
        << "the suit and the bike were never merged onto the skeleton";
    EXPECT_EQ(Materials(skin), (std::vector<std::string>{"male_01_body", "1", "1"}))
        << "the suit's body and cloth, then the bike";

    // Before the start the ride clock stands still: the rider stands, whatever the bike does.
    ASSERT_FALSE(Controller().isPlaying());
    SettleFade();
    EXPECT_EQ(ShownClip(*user), RoleAnimation::IDLE);

    // Waiting for isPlaying() alone could stop at speed 0, where a riding clip is not yet due.
    ASSERT_TRUE(StepUntil([&] { return Controller().isPlaying() && user->speed > 0; }, 20s));
    SettleFade();
    const std::string riding = ShownClip(*user);
    EXPECT_TRUE(riding.starts_with("Ride")) << riding << " at " << user->speed << " m/s";
}

} // namespace
