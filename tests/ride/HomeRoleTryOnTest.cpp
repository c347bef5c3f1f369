/*
 * Drives a lone HomeRole, without the home scene, through try-ons and reads the result from the
 * materials of its three figures. Try-ons arrive as messages sent straight to the MessageManager
 * or through EquipmentUIData, and stepping the frames lets the avatar dress. The last test
 * destroys the avatar and checks that its bundles are given back.
 */
#include <gtest/gtest.h>

#include "FigureMaterials.h"
#include "FigureTest.h"
#include "base/Message.h"
#include "base/MessageManager.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "ride/HomeRoleAnimation.h"
#include "screens/home/EquipmentUIData.h"
#include "screens/home/HomeRole.h"

namespace {

using namespace std::chrono_literals;

class HomeRoleTryOnTest : public FigureTest {
protected:
    // The message manager and the equipment data come first, so that both exist when the avatar
    // runs its first frame in the Step() at the end.
    HomeRoleTryOnTest() {
        MessageManager::Initialize();
        EquipmentUIData::Initialize();
        Pack();
        std::shared_ptr<const ViewTemplateAsset> male = Skeleton(RoleSkin::SKELETON_MALE);
        std::shared_ptr<const ViewTemplateAsset> female = Skeleton(RoleSkin::SKELETON_FEMALE);
        // The builder sets the fields before the avatar's first frame.
        HomeRole& made = AddObjectWith<HomeRole>("HomeRole");
        made.bone_male = male;
        made.bone_female = female;
        home = Ref<HomeRole>(&made);
        Step();
    }
    static std::vector<std::string> Materials(const RoleSkin* skin) { return FigureMaterials(skin); }

    Ref<HomeRole> home;
};

TEST_F(HomeRoleTryOnTest, ATryOnGoesOverTheBusAndComesBackAsADressedFigure) {
    ASSERT_TRUE(home->Bike() && home->Male() && home->Female());
    EXPECT_FALSE(home->Bike()->gameObject().activeSelf()) << "no equipment record: all three hidden";
    EXPECT_NE(dynamic_cast<HomeRoleAnimation*>(home->Bike()->Anim()), nullptr);
    struct Case {
        const char* what;
        const char* key;
        bool isMale;
        std::any data;
        const RoleSkin* figure;
        std::vector<std::string> materials;
    };
    // Order matters: the unknown bike follows bike 1102, so its wait has to see "2" replaced by
    // "male_01_body". No later case touches the bike, and the check after the loop relies on that.
    const Case CASES[] = {
        {"a bike by its id", Message::EQUIPMENTCHANGE_TEMP_BIKE, true, std::string("1102"), home->Bike(), {"2"}},
        {"a bike that names nothing still ends",
         Message::EQUIPMENTCHANGE_TEMP_BIKE,
         true,
         std::string("999999"),
         home->Bike(),
         {"male_01_body"}},
        {"clothes on the female figure",
         Message::EQUIPMENTCHANGE_TEMP_CHARACTER,
         false,
         std::string("11102"),
         home->Female(),
         {"female_01_body", "2"}},
        {"clothes on the male figure",
         Message::EQUIPMENTCHANGE_TEMP_CHARACTER,
         true,
         std::string("1501"),
         home->Male(),
         {"male_01_body", "1"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The sex is set before the message goes out, so it already holds when the avatar hears
        // the try-on.
        EquipmentUIData::Instance()->isMale = c.isMale;
        MessageManager::Instance()->SendMessage(c.key, c.data);
        ASSERT_TRUE(StepUntil([&] { return Materials(c.figure) == c.materials; }, 2s))
            << testing::PrintToString(Materials(c.figure));
    }
    EXPECT_TRUE(home->Bike()->gameObject().activeSelf()) << "a tried bike is shown once dressed";

    // The payload is an int where the cases send a string. Five steps on, the bike still has the
    // materials the second case left.
    MessageManager::Instance()->SendMessage(Message::EQUIPMENTCHANGE_TEMP_BIKE, 5); // no record: ignored
    Step(5);
    EXPECT_EQ(Materials(home->Bike()), (std::vector<std::string>{"male_01_body"}));
}

TEST_F(HomeRoleTryOnTest, TheEquipmentScreensOwnTryOnReachesTheBikeFigure) {
    EquipmentUIData::Instance()->TryOnBike("1103");
    ASSERT_TRUE(StepUntil([&] { return Materials(home->Bike()) == std::vector<std::string>{"3"}; }, 2s));
    Object::Destroy(home->gameObject());
    // Destruction and the release of the bundles may take some steps, so the count is polled down
    // to 0 before the last message is sent.
    ASSERT_TRUE(StepUntil([&] { return AvatarBundlesInUse() == 0; }, 2s));
    MessageManager::Instance()->SendMessage(Message::HOMEROLECLICK); // nobody left to hear it
}

} // namespace
