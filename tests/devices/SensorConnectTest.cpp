/*
 * Connects simulated cadence sensors and a heart rate band through the facade while the virtual
 * bike is its device. A connection goes from the facade to the sensor's device object and on to
 * the simulated library; statuses and values come back as messages, change that object and reach
 * the tests through OnConnectStatus, the facade's readings and the stored settings. Tests about
 * exact texts or order skip the library and send the messages themselves, then step one frame to
 * have them delivered. The accessors reach into the virtual bike, so StartVirtualBike has to come
 * first.
 */
#include <gtest/gtest.h>

#include "DeviceTest.h"
#include "devices/ArmbandDevice.h"
#include "devices/BleTovin.h"
#include "devices/CadenceDevice.h"
#include "devices/Tags.h"
#include "devices/VirtualBike.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"

namespace {

constexpr const char* CADENCE_NAME = "ZMBike000001";
constexpr const char* CADENCE_MAC = "C0:DE:00:00:00:01";
constexpr const char* OTHER_CADENCE_NAME = "Vexil-00002";
constexpr const char* OTHER_CADENCE_MAC = "C0:DE:00:00:00:02";
constexpr const char* BAND_NAME = "HeartBand 7";
constexpr const char* BAND_MAC = "A7:00:00:00:00:01";

using StatusRecorder = EventRecorder<const std::string&, const std::string&, const std::string&>;

class SensorConnectTest : public DeviceTest {
protected:
    FitnessDevice& Facade() { return *FitnessDevice::Instance(); }
    // Like Armband below, casts the facade's device without a check and dereferences its sensor,
    // so it is valid only while a virtual bike is the current device.
    CadenceDevice& Cadence() { return *static_cast<VirtualBike&>(*Facade().api).cadence; }
    ArmbandDevice& Armband() { return *static_cast<VirtualBike&>(*Facade().api).armband; }
};

TEST_F(SensorConnectTest, ConnectsRemembersAndReadsTheRidersCadenceAndHeartRate) {
    Android().Rider().cadence = sim::Profile::Constant(82);
    Android().Rider().heartRate = sim::Profile::Constant(131);
    StartVirtualBike();
    StatusRecorder statuses(BikeDevice::OnConnectStatus);
    Facade().Connect(CADENCE_NAME, CADENCE_MAC, BleType::Cadence);
    Facade().Connect(BAND_NAME, BAND_MAC, BleType::Armband);
    // Checked without a step: the connecting state is set inside Connect, before the library has
    // answered.
    EXPECT_EQ(Cadence().connectStatus, "BleConnecting");
    ASSERT_TRUE(StepUntil([&] { return Facade().IsCadenceConnected() && Facade().IsArmbandConnected(); },
                          std::chrono::seconds(2)));
    EXPECT_EQ(Settings::GetString(Tags::CandenceMacaddress), CADENCE_MAC);
    EXPECT_EQ(Settings::GetString(Tags::CandenceBlueName), CADENCE_NAME);
    EXPECT_EQ(Settings::GetString(Tags::ArmBandMacaddress), BAND_MAC);
    EXPECT_EQ(Settings::GetString(Tags::ArmBandName), BAND_NAME);

    ASSERT_TRUE(
        StepUntil([&] { return Facade().RPM() == 82 && Facade().HeartRate() == 131; }, std::chrono::seconds(3)));
    // The speed is computed only for a rider with a weight, so this has to precede the speed
    // check; the second after it lets the new value be computed and posted.
    Facade().SetWeight(70);
    StepFor(std::chrono::seconds(1));
    // Worked out, 82 * 2.74 * 60 * 2.08 * 0.001 is about 28.04, and divided by 3.6 about 7.789.
    EXPECT_NEAR(Facade().Speed(), 82 * 2.74f * 60 * 2.08f * 0.001f / 3.6f, 1e-3);

    // The previous devices (none) were reported disconnected first, then each connection.
    ASSERT_EQ(statuses.Count(), 4u);
    EXPECT_EQ(statuses.At(0), std::make_tuple(std::string(), std::string(), std::string("BleDisconnected")));
    // The two Connect calls first give two disconnected reports, at 0 and 1, so the cadence
    // sensor, which was asked for first, is expected at 2.
    EXPECT_EQ(statuses.At(2),
              std::make_tuple(std::string(CADENCE_NAME), std::string(CADENCE_MAC), std::string("BleConnected")));
    std::optional<DeviceData> connected = Facade().GetConnectedDevice(BleType::Cadence);
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->macAddress, CADENCE_MAC);
}

TEST_F(SensorConnectTest, ConnectingASecondSensorReportsTheFirstAsDisconnected) {
    StartVirtualBike();
    Facade().Connect(CADENCE_NAME, CADENCE_MAC, BleType::Cadence);
    ASSERT_TRUE(StepUntil([&] { return Facade().IsCadenceConnected(); }, std::chrono::seconds(2)));
    // Created after the first connection, so that index 0 is the first report caused by the
    // switch.
    StatusRecorder statuses(BikeDevice::OnConnectStatus);
    Facade().Connect(OTHER_CADENCE_NAME, OTHER_CADENCE_MAC, BleType::Cadence);
    // No frame has been stepped since Connect, so the old sensor must be reported as gone within
    // the call, under its own name and address.
    ASSERT_GE(statuses.Count(), 1u);
    EXPECT_EQ(statuses.At(0),
              std::make_tuple(std::string(CADENCE_NAME), std::string(CADENCE_MAC), std::string("BleDisconnected")));
    ASSERT_TRUE(StepUntil([&] { return Facade().IsCadenceConnected(); }, std::chrono::seconds(2)));
    // The connected flag does not tell which of the two sensors it stands for; the remembered
    // address does.
    EXPECT_EQ(Settings::GetString(Tags::CandenceMacaddress), OTHER_CADENCE_MAC);
}

TEST_F(SensorConnectTest, AConnectionThatNeverAnswersEndsAfterFifteenSeconds) {
    StartVirtualBike();
    // The library accepts the request and stays silent, which leaves the time limit as the one
    // thing that can end the attempt.
    Android().CadenceLibrary().SetConnectNeverAnswers(true);
    StatusRecorder statuses(BikeDevice::OnConnectStatus);
    Facade().Connect(CADENCE_NAME, CADENCE_MAC, BleType::Cadence);
    // The two waits bracket the limit of 15 seconds: after 14 the attempt must still be running,
    // after 16 it must have ended.
    StepFor(std::chrono::seconds(14));
    EXPECT_EQ(Cadence().connectStatus, "BleConnecting");
    StepFor(std::chrono::seconds(2));
    EXPECT_EQ(Cadence().connectStatus, "BleDisconnected");
    EXPECT_FALSE(Facade().IsCadenceConnected());
    EXPECT_EQ(std::get<2>(statuses.Last()), "BleDisconnected");
    EXPECT_EQ(Settings::GetString(Tags::CandenceMacaddress), "") << "nothing remembered";
}

TEST_F(SensorConnectTest, ASensorOutOfReachIsReportedDisconnectedByTheLibrary) {
    StartVirtualBike();
    Facade().Connect("ZMBike999999", "C0:DE:00:00:09:99", BleType::Cadence);
    // The wait of 5 seconds is well below the 15 second limit, so a pass shows that the library's
    // answer ended the attempt and not the timeout.
    ASSERT_TRUE(StepUntil([&] { return Cadence().connectStatus == "BleDisconnected"; }, std::chrono::seconds(5)));
}

TEST_F(SensorConnectTest, ADroppedSensorReadsZeroAndItsReadingsReturnWithIt) {
    Android().Rider().cadence = sim::Profile::Constant(77);
    StartVirtualBike();
    Facade().Connect(CADENCE_NAME, CADENCE_MAC, BleType::Cadence);
    ASSERT_TRUE(StepUntil([&] { return Facade().RPM() == 77; }, std::chrono::seconds(3)));

    ASSERT_TRUE(Android().ApplyFault("sensorDropOut", CADENCE_MAC));
    ASSERT_TRUE(StepUntil([&] { return !Facade().IsCadenceConnected(); }, std::chrono::seconds(1)));
    // The facade's reading follows the posted record, which the virtual bike renews every 0.2
    // seconds, so half a second is enough for the reset to show.
    StepFor(std::chrono::milliseconds(500));
    EXPECT_EQ(Facade().RPM(), 0) << "a status resets the reading";
    // A longer wait on top, to show that the zero lasts and is not overwritten by a late reading.
    StepFor(std::chrono::seconds(2));
    EXPECT_EQ(Facade().RPM(), 0) << "no readings while away";

    // Connect is not called again: the sensor has to come back and deliver readings by itself once
    // it is in reach.
    ASSERT_TRUE(Android().ApplyFault("sensorRestore", CADENCE_MAC));
    ASSERT_TRUE(StepUntil([&] { return Facade().RPM() == 77; }, std::chrono::seconds(3)));
    EXPECT_TRUE(Facade().IsCadenceConnected());
}

TEST_F(SensorConnectTest, ReadsValueTextsAsIntegersAndKeepsReadingsInRange) {
    StartVirtualBike();
    struct Case {
        const char* text;
        int value;
    };
    // Blanks around the number and a plus sign are accepted, but the whole text has to be an
    // integer, so 12abc and 3.5 give 0. A number out of range also becomes 0 and is not cut to the
    // limit: -5 and 9999 read 0, while 250 still passes for both sensors. The last text does not
    // fit an int. The empty text follows 85 on purpose of order: it must replace the old value,
    // not keep it.
    const Case CASES[] = {{"85", 85}, {"", 0},   {" +90 ", 90}, {"-0", 0},    {"abc", 0},           {"12abc", 0},
                          {"3.5", 0}, {"-5", 0}, {"9999", 0},   {"250", 250}, {"99999999999999", 0}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        // Cadence and heart rate take the same text through their own messages, and one frame
        // delivers both.
        android::SendMessage("FitnessDevice", "AndroidCadenceCallCadence", c.text);
        android::SendMessage("FitnessDevice", "ArmBandRealTimeHeartRate", c.text);
        Step();
        EXPECT_EQ(Cadence().value, c.value);
        EXPECT_EQ(Armband().value, c.value);
    }
}

TEST_F(SensorConnectTest, AStatusResetsTheValueBeforeItIsReported) {
    StartVirtualBike();
    android::SendMessage("FitnessDevice", "AndroidCadenceCallCadence", "85");
    Step();
    ASSERT_EQ(Cadence().value, 85);
    // Starts at -1, which no reading can be, so a callback that never ran is told apart from one
    // that saw 0.
    int valueSeenWithStatus = -1;
    // Reads the value during the callback. If the status were reported before the reset, 85 would
    // be seen here, although a check after the frame would still find 0.
    Subscription watch = Cadence().onDeviceStatus.Subscribe(
        [&](const std::string&, const std::string&, const std::string&) { valueSeenWithStatus = Cadence().value; });
    android::SendMessage("FitnessDevice", "AndroidCadenceCallStatus", "BleReconnect");
    Step();
    EXPECT_EQ(valueSeenWithStatus, 0);
    EXPECT_EQ(Cadence().connectStatus, "BleReconnect");
}

TEST_F(SensorConnectTest, KeepsTheConnectStatusOfListedDevicesUpToDate) {
    StartVirtualBike();
    BleTovin& scanner = *BleTovin::Instance();
    // The scan comes first and gets a second to list the sensor, so its entry exists before the
    // connection is made.
    scanner.StartScan(BleType::Cadence, 30);
    StepFor(std::chrono::seconds(1));
    Facade().Connect(CADENCE_NAME, CADENCE_MAC, BleType::Cadence);
    ASSERT_TRUE(StepUntil([&] { return Facade().IsCadenceConnected(); }, std::chrono::seconds(2)));
    // The entry was listed before the sensor was connected, so BleConnected can be in it only if
    // the connection's status was written back to the scanner's list.
    std::optional<DeviceData> listed = scanner.GetDevice(CADENCE_NAME, CADENCE_MAC);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->connectStatus, "BleConnected");
}

TEST_F(SensorConnectTest, DoesNothingForAnEmptyMacOrAKindWithoutSensor) {
    StartVirtualBike();
    StatusRecorder statuses(BikeDevice::OnConnectStatus);
    // Each call lacks one thing: the first an address, the second a kind that has a sensor object
    // on the bike.
    Facade().Connect(CADENCE_NAME, "", BleType::Cadence);
    Facade().Connect(CADENCE_NAME, CADENCE_MAC, BleType::Bike);
    // Gives a late status or library call time to appear before both counts are checked for zero.
    StepFor(std::chrono::seconds(1));
    EXPECT_EQ(statuses.Count(), 0u);
    EXPECT_EQ(Android().CadenceLibrary().ConnectCount(), 0);
}

} // namespace

namespace {

TEST_F(SensorConnectTest, KeepsDeviceAddressesOutOfTheLog) {
    // The capture begins before the bike starts, so the lines of startup, scan and connection are
    // all searched.
    LogCapture log;
    StartVirtualBike();
    BleTovin::Instance()->StartScan(BleType::Cadence, 5);
    StepFor(std::chrono::seconds(2));
    // The text breaks off after the comma and is therefore not valid JSON. It checks that the
    // address stays out of the log even when a scan result cannot be parsed.
    android::SendMessage("BleTovin", "BicycleBleScanResult", std::string(R"({"macAddress":")") + CADENCE_MAC + R"(",)");
    Facade().Connect(CADENCE_NAME, CADENCE_MAC, BleType::Cadence);
    ASSERT_TRUE(StepUntil([&] { return Facade().IsCadenceConnected(); }, std::chrono::seconds(2)));
    // Also guards the two checks below: without a captured line about the sensor, finding no
    // address would prove nothing.
    EXPECT_GT(log.CountContaining(CADENCE_NAME), 0) << "the devices are logged by name";
    EXPECT_EQ(log.CountContaining(CADENCE_MAC), 0);
    // The address of the second sensor, which is never connected here, so the log lines of the
    // scan are covered as well.
    EXPECT_EQ(log.CountContaining("C0:DE:00:00:00:02"), 0);
}

} // namespace
