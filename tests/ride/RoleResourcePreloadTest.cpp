/*
 * Checks how RoleResource expands suits, names templates, queues preloads and drops its contents
 * on a restart, with the shipped configuration as its data. The store is one shared instance
 * reached through Initialize and Instance, so the fixture loads the configuration first and raises
 * the restart notice on teardown, which keeps one test's store out of the next.
 */
#include <gtest/gtest.h>

#include "ride/RoleResource.h"
#include "ride/ShippedConfiguration.h"
#include "server/ConfigManager.h"
#include "support/EngineTest.h"

namespace {

class RoleResourcePreloadTest : public EngineTest {
protected:
    RoleResourcePreloadTest() { StoreShippedConfiguration(); }
    ~RoleResourcePreloadTest() override { RestartNotice().Raise(); }
    ConfigManager& store() { return *ConfigManager::Instance(); }
};

TEST_F(RoleResourcePreloadTest, SuitsExpandIntoTheirConfiguredPartsInOrder) {
    // The suit 1503 opens into 1501 and 1502 at its own position, the unknown 424242 adds nothing,
    // and the plain parts 1101 and 3101 pass through.
    EXPECT_EQ(RoleResource::ExpandSuit({"1503", "1101", "424242", "3101"}),
              (std::vector<std::string>{"1501", "1502", "1101", "3101"}));
    // A suit nested in itself stops where it repeats.
    store().getEquipConfig("1502")->combine = "1503,1102";
    // Now 1503 gives 1501 and then 1502, which leads back to 1503, dropped as a repeat, and on to
    // 1102.
    EXPECT_EQ(RoleResource::ExpandSuit({"1503"}), (std::vector<std::string>{"1501", "1102"}));
}

TEST_F(RoleResourcePreloadTest, PartsThatDifferOnlyInTheirLastDigitShareOneTemplate) {
    EXPECT_EQ(RoleResource::PrefabKey("12345"), "Avatar/prefab/12340");
    EXPECT_EQ(RoleResource::PrefabKey("12347"), "Avatar/prefab/12340");
    EXPECT_EQ(RoleResource::PrefabKey("1501"), "Avatar/prefab/1500");
}

TEST_F(RoleResourcePreloadTest, QueuesEachTemplateAndMaterialOnceAndReportsEveryAnswer) {
    RoleResource& figures = RoleResource::Initialize();
    int reported = 0;
    // Templates 1500, 1100, 3100; the two bodies, materials 1 and 2, and the wheel effect of 3101.
    const int queued = figures.PreLoad({"1503", "1101", "3101"}, [&](int finished) { reported += finished; });
    EXPECT_EQ(queued, 3 + 5);
    EXPECT_EQ(reported, queued); // without a bundle loader every load answers at once, with nothing
    EXPECT_EQ(figures.FindPrefab("Avatar/prefab/1500"), nullptr);
    figures.ClearCache();
    EXPECT_EQ(figures.HeldTaskCount(), 0u);
}

TEST_F(RoleResourcePreloadTest, ARestartForgetsTheStoreSoTheNextOneStartsEmpty) {
    RoleResource& figures = RoleResource::Initialize();
    figures.PreLoad({"1503"}, {});
    RestartNotice().Raise();
    EXPECT_EQ(RoleResource::Instance(), nullptr);
    // The notice empties Instance(), so the test continues on a newly made store and no longer
    // uses figures.
    RoleResource& fresh = RoleResource::Initialize();
    EXPECT_EQ(fresh.HeldTaskCount(), 0u);
    EXPECT_EQ(fresh.FindPrefab("Avatar/prefab/1500"), nullptr);
    RestartNotice().Raise(); // The fresh store hears the next restart as well.
    EXPECT_EQ(RoleResource::Instance(), nullptr);
}

} // namespace
