#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/android/JavaClass.h"
#include "platform/core/Component.h"
#include "sim/SimulatedAndroid.h"
#include "support/EngineTest.h"

namespace {

// Stands where the partner host bridge listens.
class HostListener final : public Component {
public:
    std::vector<std::pair<std::string, std::string>> received;
    bool ReceiveMessage(const std::string& method, const std::string& text) override {
        received.emplace_back(method, text);
        return true;
    }
    std::vector<nlohmann::json> Statuses() const {
        std::vector<nlohmann::json> statuses;
        for (const auto& [method, text] : received)
            if (method == "onStatus")
                statuses.push_back(nlohmann::json::parse(text));
        return statuses;
    }
};

class SimHostBikeTest : public EngineTest {
protected:
    sim::SimulatedAndroid android;
    HostListener& listener = AddObjectWith<HostListener>("WexoSDK");
    android::JavaClass host{sim::PartnerHost::CLASS_NAME};
};

TEST_F(SimHostBikeTest, ReportsTheRidersCadenceAndTheLoadLevelItWasGivenOnceASecond) {
    android.Rider().cadence = sim::Profile::Constant(90);
    android.Rider().heartRate = sim::Profile::Constant(140);
    ASSERT_TRUE(host.CallStatic("Wexo_Init", "WexoSDK"));
    ASSERT_TRUE(host.CallStatic("Wexo_SetLoadLevel", 4));
    StepFor(std::chrono::milliseconds(3400));
    ASSERT_GE(listener.received.size(), 2u);
    EXPECT_EQ(listener.received[0], std::make_pair(std::string("onInit"), std::string("success")));
    EXPECT_EQ(listener.received[1].first, "onDeviceInfo");

    // One with the answer at 0.3 s, then one a second.
    std::vector<nlohmann::json> statuses = listener.Statuses();
    ASSERT_EQ(statuses.size(), 4u);
    ASSERT_GE(listener.received.size(), 3u);
    EXPECT_EQ(listener.received[2].first, "onStatus") << "the bike's state comes with the answer";
    EXPECT_EQ(statuses[0]["status"], 3);
    EXPECT_EQ(statuses[0]["rpm"], 90);
    EXPECT_EQ(statuses[0]["obstacle"], 4);
    EXPECT_EQ(statuses[0]["heartRate"], 140);
    EXPECT_DOUBLE_EQ(statuses[0]["watt"].get<double>(), 90 * (0.6 + 0.35 * 4));
    EXPECT_GT(statuses[2]["calorie"].get<double>(), statuses[1]["calorie"].get<double>()) << "a running total";
}

TEST_F(SimHostBikeTest, FaultsSilenceTheBikeOrReportItLost) {
    android.Rider().cadence = sim::Profile::Constant(70);
    ASSERT_TRUE(host.CallStatic("Wexo_Init", "WexoSDK"));
    StepFor(std::chrono::milliseconds(1500));
    const std::size_t before = listener.Statuses().size();
    ASSERT_TRUE(android.ApplyFault("bikeSilent"));
    StepFor(std::chrono::seconds(3));
    EXPECT_EQ(listener.Statuses().size(), before);
    ASSERT_TRUE(android.ApplyFault("bikeResume"));
    ASSERT_TRUE(android.ApplyFault("bikeLost"));
    StepFor(std::chrono::milliseconds(1100));
    ASSERT_GT(listener.Statuses().size(), before);
    EXPECT_EQ(listener.Statuses().back()["status"], 11);
    EXPECT_FALSE(android.ApplyFault("meteor"));
}

TEST_F(SimHostBikeTest, AnswersTheAccountAndFlagsAndRefusesWrongSignatures) {
    Result<std::string> account = host.CallStatic<std::string>("Wexo_GetAccountInfo");
    ASSERT_TRUE(account);
    EXPECT_EQ(*account, "10001");
    EXPECT_FALSE(host.CallStatic("Wexo_SetLoadLevel", "4"));
    EXPECT_FALSE(host.CallStatic("Wexo_SetBodyInfo", 180));
    Result<bool> debug = host.CallStatic<bool>("Wexo_isDebug");
    ASSERT_TRUE(debug);
    EXPECT_FALSE(*debug);
}

TEST_F(SimHostBikeTest, AppliesTimedFaultsOfTheRiderFileAtTheirTime) {
    // A second Android side replaces the fixture's classes while it exists.
    Result<sim::RiderScript> script =
        sim::RiderScript::Parse(R"({"world": {"faults": [{"at": 2, "kind": "scanFails"}]}})");
    ASSERT_TRUE(script);
    sim::SimulatedAndroid scripted(std::move(*script));
    android::JavaClass plugin(sim::BlePlugin::CLASS_NAME);
    ASSERT_TRUE(plugin.CallStatic("init", "BleTovin", true));
    EXPECT_TRUE(plugin.CallStatic("startScan"));
    StepFor(std::chrono::milliseconds(2100));
    EXPECT_FALSE(plugin.CallStatic("startScan"));
}

} // namespace
