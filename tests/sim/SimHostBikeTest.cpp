/*
 * Checks the simulated partner host and its bike through the Java calls a game makes and the
 * reports it gets back. Wexo_Init is given the name of the listener's object, and from then on
 * reports arrive in the shared list as the test steps time forward. The tests set the rider's
 * profiles, start and end rides or apply faults, then read the parsed status reports. The last
 * test swaps in a second simulated Android, built from a rider script with a timed fault.
 */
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
    // Parses the reports anew on each call and returns copies, so a stored result does not grow
    // with later steps.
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
    // Declared before the host member, because members are built in this order and the host refers
    // to a class that this object provides.
    sim::SimulatedAndroid android;
    HostListener& listener = AddObjectWith<HostListener>("WexoSDK");
    android::JavaClass host{sim::PartnerHost::CLASS_NAME};
};

TEST_F(SimHostBikeTest, ReportsTheRidersCadenceAndTheLoadLevelItWasGivenOnceASecond) {
    android.Rider().cadence = sim::Profile::Constant(90);
    android.Rider().heartRate = sim::Profile::Constant(140);
    ASSERT_TRUE(host.CallStatic("Wexo_Init", "WexoSDK"));
    ASSERT_TRUE(host.CallStatic("Wexo_SetLoadLevel", 4));
    // Reports are due at 0.3, 1.3, 2.3 and 3.3 s, so 3.4 s covers four of them with a little room.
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
    // With load level 4 this is 90 * (0.6 + 1.4) = 180.
    EXPECT_DOUBLE_EQ(statuses[0]["watt"].get<double>(), 90 * (0.6 + 0.35 * 4));
    EXPECT_GT(statuses[2]["calorie"].get<double>(), statuses[1]["calorie"].get<double>()) << "a running total";
}

// A profile on the ride clock counts from the host's first ride start of a ride, whatever start-up took.
TEST_F(SimHostBikeTest, AProfileOnTheRideClockCountsFromTheRidesStart) {
    // The profile holds 85 for 10 s and then 0. It does not repeat, so 0 stays after its end.
    Result<sim::Profile> profile = sim::Profile::FromJson(
        {{"kind", "interval"}, {"clock", "ride"}, {"steps", {{{"value", 85}, {"seconds", 10}}, {{"value", 0}, {"seconds", 1}}}}});
    ASSERT_TRUE(profile) << profile.error().message;
    android.Rider().cadence = *profile;
    ASSERT_TRUE(host.CallStatic("Wexo_Init", "WexoSDK"));
    StepFor(std::chrono::seconds(30)); // start-up and home, longer than the profile
    ASSERT_FALSE(listener.Statuses().empty());
    EXPECT_EQ(listener.Statuses().back()["rpm"], 85) << "before a ride the profile holds its first value";
    ASSERT_TRUE(host.CallStatic("Wexo_GameStart", 1));
    StepFor(std::chrono::seconds(2));
    // A repeated start within a ride must not restart the clock. If it did, the check at 11 s
    // would see only 9 s and still read 85 instead of 0.
    ASSERT_TRUE(host.CallStatic("Wexo_GameStart", 1)); // the count-down tells the bike again
    StepFor(std::chrono::seconds(6));
    EXPECT_EQ(listener.Statuses().back()["rpm"], 85) << "8 s into the ride";
    StepFor(std::chrono::seconds(3));
    EXPECT_EQ(listener.Statuses().back()["rpm"], 0) << "11 s into the ride";
    // Ending the ride is what allows the next start to set the clock back to zero.
    ASSERT_TRUE(host.CallStatic("Wexo_GameEnd"));
    ASSERT_TRUE(host.CallStatic("Wexo_GameStart", 1));
    StepFor(std::chrono::seconds(2));
    EXPECT_EQ(listener.Statuses().back()["rpm"], 85) << "the next ride starts the clock again";
}

TEST_F(SimHostBikeTest, FaultsSilenceTheBikeOrReportItLost) {
    android.Rider().cadence = sim::Profile::Constant(70);
    ASSERT_TRUE(host.CallStatic("Wexo_Init", "WexoSDK"));
    StepFor(std::chrono::milliseconds(1500));
    // Taken after some reports have arrived, as the mark against which the silence is measured.
    const std::size_t before = listener.Statuses().size();
    ASSERT_TRUE(android.ApplyFault("bikeSilent"));
    StepFor(std::chrono::seconds(3));
    EXPECT_EQ(listener.Statuses().size(), before);
    // Silence has to end first, so that the report of the lost bike can get through. The wait of
    // 1.1 s is just longer than the second between two reports.
    ASSERT_TRUE(android.ApplyFault("bikeResume"));
    ASSERT_TRUE(android.ApplyFault("bikeLost"));
    StepFor(std::chrono::milliseconds(1100));
    ASSERT_GT(listener.Statuses().size(), before);
    EXPECT_EQ(listener.Statuses().back()["status"], 11);
    // An unknown fault name is refused and not silently ignored.
    EXPECT_FALSE(android.ApplyFault("meteor"));
}

TEST_F(SimHostBikeTest, AnswersTheAccountAndFlagsAndRefusesWrongSignatures) {
    Result<std::string> account = host.CallStatic<std::string>("Wexo_GetAccountInfo");
    ASSERT_TRUE(account);
    EXPECT_EQ(*account, "10001");
    // Calls are matched by argument types and count: a string where a number belongs fails, and so
    // does a single number for the body info.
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
    // Takes over the script's contents, so the script must not be read after this line.
    sim::SimulatedAndroid scripted(std::move(*script));
    android::JavaClass plugin(sim::BlePlugin::CLASS_NAME);
    ASSERT_TRUE(plugin.CallStatic("init", "BleTovin", true));
    // Asked before the fault is due at 2 s. The same call after 2.1 s has to fail, which shows
    // that stepping time applied the fault.
    EXPECT_TRUE(plugin.CallStatic("startScan"));
    StepFor(std::chrono::milliseconds(2100));
    EXPECT_FALSE(plugin.CallStatic("startScan"));
}

} // namespace
