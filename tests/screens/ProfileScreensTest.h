#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/AccountManager.h"
#include "sim/SimulatedAndroid.h"
#include "support/ScreenTest.h"
#include "support/Standin.h"
#include "support/TempDir.h"

// The profile screens as a signed-in rider meets them: the stand-in's sign-in routes (two riders
// with roles, the second one's name taken) and rider data (this test's statistics) over real
// sockets, the shipped configuration tables, and the rider signed in through the partner login
// with the role fetched from the stand-in.
class ProfileScreensTest : public ScreenTest {
protected:
    static constexpr std::int64_t ROLE_ID = 10001;
    static constexpr const char* NAME = "晨风骑士";
    static constexpr const char* TAKEN_NAME = "夜行者";
    static constexpr auto WAIT = std::chrono::seconds(20);

    explicit ProfileScreensTest(const nlohmann::json& statistics = nlohmann::json::object());
    ~ProfileScreensTest() override;

    // Signs in and fetches the role; fails the test when the stand-in does not answer.
    void SignIn();
    void LoadStatistics();
    // The stand-in's stored role record of the signed-in rider.
    nlohmann::json StoredRole();
    std::size_t ProfileUpdates() const;

    TempDir fixtures;
    std::unique_ptr<sim::SimulatedAndroid> android = std::make_unique<sim::SimulatedAndroid>();
    std::unique_ptr<Standin> server;
    std::string token;
};
