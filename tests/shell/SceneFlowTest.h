#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "platform/core/Engine.h"
#include "ride/GameController.h"
#include "ride/RoleResource.h"
#include "ride/ShippedConfiguration.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "support/ScreenTest.h"
#include "ui/LoadUI.h"
#include "ui/TestScreens.h"

// The scene flow as start-up leaves it: the configuration tables of the stand-in's fixtures
// (their pictures answered by the test asset source), the home task list, the data hub, the
// figure store and the message bus, the home scene loaded from the bundles and the home screen
// open. The first screens the flow returns to come from tests/shell/sceneflow-assets as plain
// screens; the invitation pop-up from tests/ui/assets.
class SceneFlowTest : public ScreenTest {
protected:
    SceneFlowTest() : ScreenTest({UI_SCENE_FLOW_ASSETS_DIR, UI_TEST_ASSETS_DIR}) {
        ScriptRegistry::Register<InvitePopupProbe>("InvitePopupProbe");
        root().SetQuality(UIViewRoot::LOW_QUALITY);
        HomeTask::Initialize();
        StoreShippedConfiguration();
        DataHandler::Initialize();
        RoleResource::Initialize();
        MessageManager::Initialize();
    }

    // The hand-over of start-up: home assets held, "Home" loaded and active, its lighting on,
    // and the home screen at the bottom.
    void EnterHome() {
        bool isPreloaded = false;
        root().PreLoad(GameType::Unknown, -1, [&](int total, int count) { isPreloaded = count == total; });
        ASSERT_TRUE(StepUntil([&] { return isPreloaded; }, std::chrono::seconds(10)));
        bool isLoaded = false;
        engine().Scenes().LoadScene("Home", LoadSceneMode::Additive).OnCompleted([&](const Result<void>& loaded) {
            ASSERT_TRUE(loaded) << loaded.error().message;
            isLoaded = true;
        });
        ASSERT_TRUE(StepUntil([&] { return isLoaded; }, std::chrono::seconds(2)));
        engine().Scenes().SetActiveScene(*engine().Scenes().GetSceneByName("Home"));
        root().AssignLightmap("V2/Home");
        ASSERT_NE(Open("LobbyUI", "HomeUI", 0), nullptr);
    }

    // Steps until the running scene change has ended.
    bool StepUntilSettled() {
        return StepUntil([&] { return !root().loading(); }, std::chrono::seconds(60));
    }

    // Starts the ride and steps until its loading view has gone at warm-up.
    testing::AssertionResult Ride(GameType type, std::int64_t gameID, std::int64_t pilotID) {
        if (!root().StartGame(type, gameID, pilotID))
            return testing::AssertionFailure() << "StartGame refused";
        if (!StepUntilSettled())
            return testing::AssertionFailure() << "the start never ended";
        bool isWarm = false;
        Subscription warm = GameController::onWarm.Subscribe([&] { isWarm = true; });
        if (!StepUntil([&] { return isWarm && !Screen("LoadUI"); }, std::chrono::seconds(10)))
            return testing::AssertionFailure() << "no warm-up, or the loading view stayed";
        return testing::AssertionSuccess();
    }

    // The route of a game, to change its scene name in place.
    Configs::PathConfig& Route(std::int64_t pathId) { return *ConfigManager::Instance()->getPath(pathId); }

    bool IsLoaded(const std::string& scene) { return engine().Scenes().GetSceneByName(scene) != nullptr; }
    std::string ActiveScene() {
        Scene* active = engine().Scenes().GetActiveScene();
        return active ? active->name() : std::string();
    }
};
