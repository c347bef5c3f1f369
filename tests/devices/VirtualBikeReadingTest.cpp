/*
 * Checks what the virtual bike makes of a cadence when no sensor is connected to it. Tests write
 * the cadence into virtualStatus, then either call UpdateCalorie directly or let frames run until
 * the bike posts its record and the facade takes the readings over. The remaining tests cover the
 * load level, which stays inside the program, and the error raised when Bluetooth is off or the
 * plugin cannot be reached.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "DeviceTest.h"
#include "devices/BleMessage.h"
#include "devices/VirtualBike.h"
#include "support/EventRecorder.h"

namespace {

// The virtual bike on its own, fed by hand through its record: no sensor answers here.
class VirtualBikeReadingTest : public DeviceTest {
protected:
    // Starts a new virtual bike at each call, so a test calls it once for each simulated Android
    // and keeps the reference.
    VirtualBike& Bike() {
        FitnessDevice& facade = StartVirtualBike();
        return static_cast<VirtualBike&>(*facade.api);
    }
};

TEST_F(VirtualBikeReadingTest, ComputesSpeedAndTheCalorieStepFromCadenceSlopeAndWeight) {
    VirtualBike& bike = Bike();
    struct Case {
        const char* what;
        int rpm;
        float slope;
        int weight;
        float speed;
        float caloriesPerSecond;
    };
    // The level speed is 80 * 2.74 * 60 * 2.08 * 0.001 / 3.6 = 7.5989, and with 2.4 in place of
    // 2.74 it is 6.656. The calorie step equals 16 * 70 * 0.0167 / 60 = 0.31173 at 80 rpm,
    // whatever the slope, and has the factor 4 instead of 16 at 20 rpm.
    const Case CASES[] = {
        {"80 rpm on level road", 80, 0, 70, 7.5989f, 0.31173f},
        {"downhill uses the level factor", 80, -0.2f, 70, 7.5989f, 0.31173f},
        {"a slope of 1 or more uses 2.4", 80, 1.5f, 70, 6.656f, 0.31173f},
        {"slow pedalling", 20, 0, 70, 1.8997f, 4 * 70 * 0.0167f / 60},
        {"no cadence", 0, 0, 70, 0, 0},
        {"no weight keeps speed and step", 80, 0, 0, 0, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The cases share one bike. Without a weight the update leaves speed and calories as they
        // are, so the zeros expected there are the ones written here.
        bike.virtualStatus.speed = 0;
        bike.virtualStatus.calorie = 0;
        bike.virtualStatus.rpm = c.rpm;
        bike.SetLoadInfo(c.slope);
        bike.SetWeight(c.weight);
        // A step of exactly one second makes the calorie step equal to the rate in the table.
        bike.UpdateCalorie(1.0f);
        EXPECT_NEAR(bike.virtualStatus.speed, c.speed, 1e-3);
        EXPECT_NEAR(bike.virtualStatus.calorie, c.caloriesPerSecond, 1e-5);
    }
}

TEST_F(VirtualBikeReadingTest, CaloriesDependOnRidingTimeNotOnTheFrameRate) {
    struct Case {
        const char* what;
        double frameSeconds;
    };
    const Case CASES[] = {{"30 frames a second", 1.0 / 30}, {"10 frames a second", 0.1}, {"1 frame a second", 1.0}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        VirtualBike& bike = Bike();
        FitnessDevice& facade = *FitnessDevice::Instance();
        facade.SetWeight(70);
        bike.virtualStatus.rpm = 80; // No sensor connected: the reading stays.
        facade.Play();
        const double start = Time::time();
        // The small margin keeps rounding in the summed frame times from adding a frame after the
        // tenth second.
        while (Time::time() - start < 10.0 - 1e-6)
            engine().Step(c.frameSeconds);
        // Ten seconds give 3.1173, and the tolerance is a quarter of a second's worth, about
        // 0.078. At one frame a second a single lost or extra frame would therefore fail.
        EXPECT_NEAR(facade.Calorie(), 10 * 0.31173, 0.31173 * 0.25);
        // Ends this ride and drops the simulated Android, so the next case starts with a new bike
        // and a total of 0.
        RestartNotice().Raise();
        Step();
        android.reset();
    }
}

TEST_F(VirtualBikeReadingTest, PostsItsRecordEveryFifthOfASecond) {
    VirtualBike& bike = Bike();
    EventRecorder<const BikeDevice::Status&> posted(BikeDevice::OnStatus);
    bike.virtualStatus.rpm = 64;
    StepFor(std::chrono::seconds(2));
    // Two seconds at one post every 0.2 seconds make 10; the recorder was created after the start
    // and sees no earlier post.
    EXPECT_EQ(posted.Count(), 10u);
    EXPECT_EQ(posted.Last().rpm, 64);
    EXPECT_EQ(bike.RPM(), 64);
    EXPECT_EQ(bike.Watt(), 0);
}

TEST_F(VirtualBikeReadingTest, KeepsItsLoadLevelWithoutDrivingAnyDevice) {
    VirtualBike& bike = Bike();
    FitnessDevice& facade = *FitnessDevice::Instance();
    facade.SetLoadLevel(0, false);
    EXPECT_EQ(facade.LoadLevel(), 1);
    facade.SetLoadLevel(4, false);
    EXPECT_EQ(facade.LoadLevel(), 4);
    // Longer than the 0.2 seconds between posts, so at least one post carries the new level.
    StepFor(std::chrono::milliseconds(300));
    EXPECT_EQ(facade.DeviceObstacle(), 4) << "the next post reports it as the device's level";
    bike.status.obstacle = 9;
    facade.SetLoadLevel(4, true); // Pulls 4 back from the posted record first.
    EXPECT_EQ(facade.LoadLevel(), 4);
    EXPECT_TRUE(Android().Host().LoadLevelsSet().empty());
}

TEST_F(VirtualBikeReadingTest, ReportsBluetoothOffAtAScanOrAConnection) {
    Bike();
    Android().World().isBluetoothOn = false;
    EventRecorder<const std::string&> errors(BikeDevice::OnBleError);
    FitnessDevice& facade = *FitnessDevice::Instance();
    facade.Scan(BleType::Cadence, 10);
    facade.Connect("ZMBike000001", "C0:DE:00:00:00:01", BleType::Cadence);
    // One error for the scan and one for the connection, both raised within the calls, as no frame
    // is stepped. The counts below show that neither request went further.
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.At(0), BleMessage::BLUETOOTH_MESSAGE_ENABLE);
    EXPECT_EQ(errors.At(1), BleMessage::BLUETOOTH_MESSAGE_ENABLE);
    EXPECT_EQ(Android().Ble().StartScanCount(), 0);
    EXPECT_EQ(Android().CadenceLibrary().ConnectCount(), 0);
}

TEST_F(VirtualBikeReadingTest, ReportsBluetoothOffWhenThePluginCannotBeReached) {
    Bike();
    android.reset(); // The plugin class is gone with the Android side.
    EventRecorder<const std::string&> errors(BikeDevice::OnBleError);
    // The facade and its bike outlive the Android side, so the scan still runs and has to turn the
    // failed plugin call into the usual error.
    FitnessDevice::Instance()->Scan(BleType::Cadence, 10);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last(), BleMessage::BLUETOOTH_MESSAGE_ENABLE);
}

} // namespace
