/*
 * Scenes are loaded and unloaded here by name, and the tests watch which objects live on. A
 * request only returns an operation; a Step of the engine carries it out, after which the
 * operation holds its result. Builders registered in the fixture create one named object per
 * scene, so finding that name tells whether the scene's content is present.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {

// Reports its own destruction through a pointer to a flag of the test. The flag must outlive the
// component, or the pointer must be set back to null first.
class Marker : public Component {
public:
    bool* destroyed = nullptr;

protected:
    void OnDestroy() override {
        if (destroyed)
            *destroyed = true;
    }
};

class SceneManagerTest : public EngineTest {
protected:
    SceneManagerTest() {
        engine().Scenes().RegisterBuilder("Main", [](Scene&) { GameObject::Create("Driver"); });
        engine().Scenes().RegisterBuilder("Home", [](Scene&) { GameObject::Create("HomeRoot"); });
    }
};

TEST_F(SceneManagerTest, LoadsAloneOrAdditivelyAndUnloads) {
    AsyncOperation<Result<void>> main = engine().Scenes().LoadScene("Main", LoadSceneMode::Single);
    // The request alone must not finish the load; the Step after it does.
    EXPECT_FALSE(main.IsDone());
    Step();
    ASSERT_TRUE(main.IsDone());
    EXPECT_TRUE(main.Value());
    EXPECT_EQ(engine().Scenes().GetActiveScene()->name(), "Main");

    AsyncOperation<Result<void>> home = engine().Scenes().LoadScene("Home", LoadSceneMode::Additive);
    Step();
    EXPECT_TRUE(home.IsDone());
    EXPECT_NE(GameObject::Find("Driver"), nullptr);
    EXPECT_NE(GameObject::Find("HomeRoot"), nullptr);
    EXPECT_EQ(engine().Scenes().GetActiveScene()->name(), "Main") << "an additive load leaves the active scene";
    // Main is still active after the additive load, so Home takes over before Main is unloaded.
    EXPECT_TRUE(engine().Scenes().SetActiveScene(*engine().Scenes().GetSceneByName("Home")));

    AsyncOperation<Result<void>> unload = engine().Scenes().UnloadScene("Main");
    Step();
    EXPECT_TRUE(unload.Value());
    EXPECT_EQ(GameObject::Find("Driver"), nullptr);
    EXPECT_NE(GameObject::Find("HomeRoot"), nullptr);
}

TEST_F(SceneManagerTest, KeptObjectsSurviveASingleLoad) {
    (void)engine().Scenes().LoadScene("Main", LoadSceneMode::Single);
    Step();
    bool keptDestroyed = false;
    bool sceneObjectDestroyed = false;
    GameObject& kept = GameObject::Create("HttpUtility");
    Marker& keptMarker = kept.AddComponent<Marker>();
    keptMarker.destroyed = &keptDestroyed;
    // This must come before the second load, which destroys the objects that were not marked, such
    // as Loose.
    kept.DontDestroyOnLoad();
    GameObject::Create("Loose").AddComponent<Marker>().destroyed = &sceneObjectDestroyed;

    (void)engine().Scenes().LoadScene("Home", LoadSceneMode::Single);
    Step();
    EXPECT_TRUE(sceneObjectDestroyed);
    EXPECT_FALSE(keptDestroyed);
    // Comparing addresses shows that the same object survived, not another one with its name.
    EXPECT_EQ(GameObject::Find("HttpUtility"), &kept);
    EXPECT_EQ(engine().Scenes().GetSceneByName("Main"), nullptr);
    keptMarker.destroyed = nullptr; // The engine outlives this test's locals.
}

TEST_F(SceneManagerTest, AnUnknownSceneFailsItsLoad) {
    AsyncOperation<Result<void>> load = engine().Scenes().LoadScene("Nowhere", LoadSceneMode::Single);
    Step();
    ASSERT_TRUE(load.IsDone());
    EXPECT_FALSE(load.Value());
}

} // namespace
