/*
 * Follows the avatar of the home scene from set-up to try-on, for a rider whose equipment has been
 * fetched. The avatar is polled step by step: first until its figures exist, then until the male
 * one wears the own suit, and last until a try-on made through EquipmentUIData has swapped that
 * suit.
 */
#include <chrono>
#include <string>
#include <vector>

#include "EquippedRiderTest.h"
#include "ride/HomeRoleAnimation.h"
#include "screens/home/EquipmentUIData.h"
#include "screens/home/HomeRole.h"

namespace {

using namespace std::chrono_literals;

class HomeAvatarTest : public EquippedRiderTest {
protected:
    // The test body writes to EquipmentUIData::Instance(), so the data is set up before the home
    // scene is entered.
    HomeAvatarTest() { EquipmentUIData::Initialize(); }
};

TEST_F(HomeAvatarTest, TheHomeSceneShowsTheRiderDressedInTheOwnSuitAndTakesTheEquipmentScreensTryOn) {
    FetchEquipment();
    EnterHome();
    GameObject* placed = GameObject::Find("HomeRole");
    ASSERT_NE(placed, nullptr);
    HomeRole* avatar = placed->GetComponent<HomeRole>();
    ASSERT_NE(avatar, nullptr) << "the home scene places no avatar";
    ASSERT_TRUE(StepUntil([&] { return avatar->Male() != nullptr; }, 5s)) << "the avatar never set up";

    struct Figure {
        const char* what;
        const RoleSkin* skin;
        const char* skeleton;
    };
    for (const Figure& figure :
         {Figure{"female", avatar->Female(), "bone_female"}, Figure{"male", avatar->Male(), "bone_male"},
          Figure{"bike", avatar->Bike(), "bone_male"}}) {
        SCOPED_TRACE(figure.what);
        ASSERT_NE(figure.skin->Skeleton(), nullptr);
        EXPECT_EQ(figure.skin->Skeleton()->name(), figure.skeleton);
        EXPECT_NE(dynamic_cast<HomeRoleAnimation*>(figure.skin->Anim()), nullptr);
    }
    // Dressing may end some steps after set-up, so the materials are polled, and printed if the
    // wait runs out.
    ASSERT_TRUE(StepUntil(
        [&] {
            return Materials(avatar->Male()) == std::vector<std::string>{"male_01_body", "1"};
        },
        5s))
        << testing::PrintToString(Materials(avatar->Male()));
    EXPECT_TRUE(avatar->Male()->gameObject().activeSelf()) << "the rider's sex is shown";
    EXPECT_FALSE(avatar->Female()->gameObject().activeSelf());

    // The new suit changes only the second material, from 1 to 2, so the wait below cannot pass on
    // the old one.
    EquipmentUIData::Instance()->isMale = true;
    EquipmentUIData::Instance()->TryOnCharacter("1502");
    ASSERT_TRUE(StepUntil(
        [&] {
            return Materials(avatar->Male()) == std::vector<std::string>{"male_01_body", "2"};
        },
        5s))
        << testing::PrintToString(Materials(avatar->Male()));
}

} // namespace
