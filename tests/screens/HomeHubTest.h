#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "sim/SimulatedAndroid.h"
#include "support/ScreenTest.h"
#include "support/Standin.h"
#include "transport/HttpUtility.h"

// The home screen as start-up leaves it: the data hub signed in as the stand-in's fixture rider
// (real HTTP on a free loopback port), the home task list, the message bus and the simulated
// phone. Load() fills the hub's caches from the stand-in; a test that leaves it out sees an
// empty hub.
class HomeHubTest : public ScreenTest {
protected:
    static constexpr std::int64_t ROLE_ID = 10001;
    static constexpr const char* TOKEN = "standin-game-token-10001";

    // The extra folders are laid over the assets, as ScreenTest's are.
    explicit HomeHubTest(const std::vector<std::filesystem::path>& extraAssets = {}) : ScreenTest(extraAssets) {
        HttpUtility::Initialize().Select(server->GameApiUrl(), server->AccountApiUrl());
        MessageManager::Initialize();
        HomeTask::Initialize();
        RoleInfo role;
        role.userId = ROLE_ID;
        role.token = TOKEN;
        role.userName = "骑手小王子很帅啊";
        role.level = 12;
        AccountManager::Initialize().current = role;
        DataHandler::Initialize();
    }

    ~HomeHubTest() override {
        RestartNotice().Raise();
        Step();
        android.reset();
    }

    void Load() {
        bool isLoaded = false;
        DataHandler::Instance()->LoadData([&] { isLoaded = true; },
                                          [&](const std::string& error) {
                                              ADD_FAILURE() << error;
                                              isLoaded = true;
                                          });
        ASSERT_TRUE(StepUntil([&] { return isLoaded; }, std::chrono::seconds(30)));
    }

    GameObject* OpenHome() { return Open("LobbyUI", "HomeUI", 0); }

    std::unique_ptr<sim::SimulatedAndroid> android = std::make_unique<sim::SimulatedAndroid>();
    Standin server{{.dataRoutes = Standin::ShippedFixtures("data"),
                    .courseRoutes = Standin::ShippedFixtures("data"),
                    .careerRoutes = Standin::ShippedFixtures("career"),
                    .friendRoutes = Standin::ShippedFixtures("data")}};
};
