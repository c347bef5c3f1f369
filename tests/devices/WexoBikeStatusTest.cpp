/*
 * Feeds status messages to the facade's host bike and checks the readings, calories, load level
 * and connection state that come out. The host reports a running calorie total; the bike posts
 * only the increase since the previous status, and the facade adds these steps up while a ride is
 * playing. Most tests silence the host with StartHostBike and send statuses by hand, one frame
 * each, while a few let the host report by itself. The last tests follow calls in the other
 * direction, from the facade to the host.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DeviceTest.h"
#include "devices/WexoBike.h"
#include "devices/WexoSDK.h"
#include "support/EventRecorder.h"

namespace {

// The host's running totals and codes are sent by hand; its own statuses stay silent.
class WexoBikeStatusTest : public DeviceTest {
protected:
    FitnessDevice& StartHostBike() {
        // Silent from the start: the host also reports with its init answer.
        Android().Host().SetReporting(false);
        FitnessDevice& facade = StartFacade();
        EXPECT_TRUE(StepUntil([] { return WexoSDK::IsValid(); }, std::chrono::seconds(1)));
        StepFor(std::chrono::seconds(1)); // The host's init answer is in.
        return facade;
    }

    // Steps one frame for each status, so that totals are not merged and every valid status gives
    // one post to compare.
    void SendStatus(int code, float calorieTotal, int obstacle = 3, int rpm = 80) {
        nlohmann::json status = {{"status", code},          {"stepCount", 0}, {"rpm", rpm},
                                 {"obstacle", obstacle},    {"speed", 8.0},   {"heartRate", 120},
                                 {"calorie", calorieTotal}, {"watt", 150.0}};
        Android().Host().SendRawStatus(status.dump());
        Step();
    }
};

constexpr int STDBY = WexoSDK::StatusCode::STA_STDBY;
constexpr int RUNNING = WexoSDK::StatusCode::STA_RUNNING;
constexpr int PAUSE = WexoSDK::StatusCode::STA_PAUSE;

TEST_F(WexoBikeStatusTest, CountsTheStepsOfTheHostsRunningTotalOnlyWhilePlaying) {
    struct Sample {
        int code;
        float total;
    };
    // An entry of steps is what the status at the same index must post, and rideTotal is their sum
    // on the facade.
    struct Case {
        const char* what;
        std::vector<Sample> samples;
        std::vector<float> steps;
        float rideTotal;
    };
    // In the first case standby sets the base to 0, so 5.0 counts in full. In the second the first
    // status only sets the base; the pause posts 0 but moves the base to 8.0, so 8.5 adds 0.5 and
    // the ride ends at 3.5. In the third, 0.5 is below 41.0 and is taken as a new base without a
    // negative step, so 1.5 adds 1.0.
    const Case CASES[] = {
        {"standby then running",
         {{STDBY, 0}, {RUNNING, 5.0f}, {RUNNING, 7.5f}, {RUNNING, 9.0f}},
         {0, 5.0f, 2.5f, 1.5f},
         9.0f},
        {"a pause counts nothing twice",
         {{RUNNING, 5.0f}, {RUNNING, 7.5f}, {PAUSE, 8.0f}, {RUNNING, 8.5f}, {RUNNING, 9.0f}},
         {0, 2.5f, 0, 0.5f, 0.5f},
         3.5f},
        {"the host starts a new count",
         {{RUNNING, 40.0f}, {RUNNING, 41.0f}, {RUNNING, 0.5f}, {RUNNING, 1.5f}},
         {0, 1.0f, 0, 1.0f},
         2.0f},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        FitnessDevice& facade = StartHostBike();
        facade.Play();
        // Created after Play, so that index 0 belongs to the first sample.
        EventRecorder<const BikeDevice::Status&> posted(BikeDevice::OnStatus);
        for (const Sample& sample : c.samples)
            SendStatus(sample.code, sample.total);
        ASSERT_EQ(posted.Count(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_FLOAT_EQ(posted.At(i).calorie, c.steps[i]) << "status " << i;
        EXPECT_FLOAT_EQ(facade.Calorie(), c.rideTotal);
        // Takes the bike and its base down with the simulated Android; a base left from one case
        // would change the first step of the next.
        RestartNotice().Raise();
        Step();
        android.reset();
    }
}

TEST_F(WexoBikeStatusTest, StatusesBeforePlayOrWhilePausedAddNoCaloriesButUpdateTheReadings) {
    FitnessDevice& facade = StartHostBike();
    // Both statuses come before Play: they renew the readings and move the base to 2.0 but add
    // nothing to the ride.
    SendStatus(RUNNING, 1.0f, 4, 70);
    SendStatus(RUNNING, 2.0f, 5, 72);
    EXPECT_FLOAT_EQ(facade.Calorie(), 0);
    EXPECT_EQ(facade.RPM(), 72);
    EXPECT_EQ(facade.DeviceObstacle(), 5);
    EXPECT_EQ(facade.HeartRate(), 120);

    // From the base 2.0 the total 3.0 adds 1.0. The 4.0 sent during the pause only moves the base,
    // so 4.5 adds 0.5 after Resume and the ride stands at 1.5; the 1.0 of the pause is never made
    // up.
    facade.Play();
    SendStatus(RUNNING, 3.0f);
    facade.Pause();
    SendStatus(RUNNING, 4.0f, 3, 66);
    EXPECT_FLOAT_EQ(facade.Calorie(), 1.0f);
    EXPECT_EQ(facade.RPM(), 66);
    facade.Resume();
    SendStatus(RUNNING, 4.5f);
    EXPECT_FLOAT_EQ(facade.Calorie(), 1.5f);

    facade.End();
    facade.Play(); // A new ride starts its total from 0.
    EXPECT_FLOAT_EQ(facade.Calorie(), 0);
}

TEST_F(WexoBikeStatusTest, FollowsTheHostsCodeForItsConnectionState) {
    // StartHostBike is not used here, because its wait lets a second of frames pass, and the first
    // check needs a bike that has had no status yet.
    FitnessDevice& facade = StartFacade();
    Android().Host().SetReporting(false);
    EXPECT_FALSE(facade.IsCadenceConnected()) << "no status from the host yet";
    // One status decides for both sensors, since the host's bike delivers cadence and heart rate
    // together.
    SendStatus(STDBY, 0);
    EXPECT_TRUE(facade.IsCadenceConnected());
    EXPECT_TRUE(facade.IsArmbandConnected());
    SendStatus(WexoSDK::StatusCode::STA_BLE_LOST, 0);
    EXPECT_FALSE(facade.IsCadenceConnected());

    // The second half repeats the loss and the return with the host reporting by itself instead of
    // statuses sent by hand.
    Android().Host().SetReporting(true);
    Android().Host().SetBikeLinked(false); // The host reports the lost bike by itself.
    ASSERT_TRUE(StepUntil([&] { return !facade.IsCadenceConnected(); }, std::chrono::seconds(2)));
    Android().Host().SetBikeLinked(true);
    EXPECT_TRUE(StepUntil([&] { return facade.IsCadenceConnected(); }, std::chrono::seconds(2)));
}

TEST_F(WexoBikeStatusTest, SendsTheLoadLevelOnlyWhenItChangesAndComparesAForcedSetWithTheHostsLevel) {
    FitnessDevice& facade = StartHostBike();
    sim::PartnerHost& host = Android().Host();

    // 0 is raised to 1, and as the first level set it is sent.
    facade.SetLoadLevel(0, false);
    EXPECT_EQ(host.LoadLevelsSet(), std::vector<int>({1}));
    facade.SetLoadLevel(1, false);
    EXPECT_EQ(host.LoadLevelsSet(), std::vector<int>({1})) << "the same level again sends nothing";
    EXPECT_EQ(facade.LoadLevel(), 1);

    SendStatus(RUNNING, 0, 6); // The rider turned the knob to 6.
    // The last level sent was 1, so a comparison with that would send 6. The forced set compares
    // with the level in the host's latest status instead, finds 6 there and only takes it over.
    facade.SetLoadLevel(6, true);
    EXPECT_EQ(host.LoadLevelsSet(), std::vector<int>({1})) << "the host is at 6 already";
    EXPECT_EQ(facade.LoadLevel(), 6);

    facade.SetLoadLevel(9, false);
    EXPECT_EQ(host.LoadLevelsSet(), std::vector<int>({1, 9}));
    SendStatus(RUNNING, 0, 9);
    EXPECT_EQ(facade.DeviceObstacle(), 9);
}

TEST_F(WexoBikeStatusTest, TheHostsOwnStatusesCarryTheLoadLevelItWasGiven) {
    Android().Rider().cadence = sim::Profile::Constant(85);
    FitnessDevice& facade = StartFacade();
    // The host reports by itself in this test, so the 7 has to travel to the host and back in its
    // next status. The facade, the host and the bridge must then agree on it.
    facade.SetLoadLevel(7, false);
    ASSERT_TRUE(StepUntil([&] { return facade.DeviceObstacle() == 7; }, std::chrono::seconds(3)));
    EXPECT_EQ(Android().Host().LoadLevel(), 7);
    EXPECT_EQ(WexoSDK::Instance()->GetLoadLevel(), 7);
}

TEST_F(WexoBikeStatusTest, IgnoresStatusesThatAreNotJsonOrOfTheWrongShapeAndZeroesAbsurdReadings) {
    FitnessDevice& facade = StartHostBike();
    facade.Play();
    // The first status sets the base to 1.0 and the second adds 1.0, leaving a ride total of 1.0
    // and a base of 2.0 for the checks below.
    SendStatus(RUNNING, 1.0f, 3, 80);
    SendStatus(RUNNING, 2.0f, 3, 80);
    EventRecorder<const BikeDevice::Status&> posted(BikeDevice::OnStatus);

    // Two texts are JSON objects whose fields have the wrong type, a text as the status and an
    // object as the rpm. Such a status is dropped as a whole: the valid rpm beside the wrong
    // status is not used either.
    for (const char* text : {"not json", "[1,2]", R"({"status":"running","rpm":80})", R"({"rpm":{"a":1}})", ""}) {
        SCOPED_TRACE(text);
        Android().Host().SendRawStatus(text);
        Step();
    }
    EXPECT_EQ(posted.Count(), 0u);
    EXPECT_EQ(facade.RPM(), 80);
    EXPECT_FLOAT_EQ(facade.Calorie(), 1.0f);

    // This one has the right shape, so it is posted, but each value out of range becomes 0 rather
    // than the nearest limit.
    Android().Host().SendRawStatus(
        R"({"status":3,"rpm":-40,"heartRate":999,"watt":1e9,"speed":-3,"calorie":-5,"obstacle":3})");
    Step();
    ASSERT_EQ(posted.Count(), 1u);
    EXPECT_EQ(facade.RPM(), 0);
    EXPECT_EQ(facade.HeartRate(), 0);
    EXPECT_FLOAT_EQ(facade.Watt(), 0);
    EXPECT_FLOAT_EQ(facade.Speed(), 0);
    EXPECT_FLOAT_EQ(facade.Calorie(), 1.0f) << "a broken total is no step";
    // The base is still 2.0, so 2.5 adds 0.5. Had the broken total become a base of 0, the whole
    // 2.5 would have been added.
    SendStatus(RUNNING, 2.5f);
    EXPECT_FLOAT_EQ(facade.Calorie(), 1.5f) << "the base survived the broken total";
}

TEST_F(WexoBikeStatusTest, ForwardsRideStartAndEndToTheHost) {
    FitnessDevice& facade = StartHostBike();
    // The game type reaches the host as a plain number, 1 for Course.
    facade.GameStart(GameType::Course);
    EXPECT_TRUE(Android().Host().IsGameRunning());
    EXPECT_EQ(Android().Host().GameMode(), 1);
    facade.GameEnd();
    EXPECT_FALSE(Android().Host().IsGameRunning());
}

TEST_F(WexoBikeStatusTest, AnswersScansAndConnectionsAtOnceWithTheHostsBike) {
    FitnessDevice& facade = StartHostBike();
    EventRecorder<BleType> finished(BikeDevice::OnBleScanFinished);
    EventRecorder<const std::string&, const std::string&, const std::string&> statuses(BikeDevice::OnConnectStatus);
    facade.Scan(BleType::Cadence, 10);
    // No frame is stepped after Scan, so the finish must come within the call; the simulated
    // scanner is never started.
    ASSERT_EQ(finished.Count(), 1u);
    EXPECT_EQ(finished.Last(), BleType::Cadence);
    EXPECT_EQ(Android().Ble().StartScanCount(), 0);
    facade.Connect("ZMBike000001", "C0:DE:00:00:00:01", BleType::Cadence);
    ASSERT_EQ(statuses.Count(), 1u);
    EXPECT_EQ(std::get<2>(statuses.Last()), "BleConnected");
    // Asks for the armband although only the cadence was connected: the host's bike answers for it
    // too, under its own name and a fixed address instead of those given to Connect.
    std::optional<DeviceData> connected = facade.GetConnectedDevice(BleType::Armband);
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->deviceName, "WexoBike");
    EXPECT_EQ(connected->macAddress, "FF:FF:FF:FF:FF:FF");
}

} // namespace
