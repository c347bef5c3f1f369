/*
 * Runs the login step that scans for a cadence sensor, connects one and lets the sign-in go on,
 * whatever the sensor does. The first fixture uses the virtual bike with simulated Bluetooth
 * sensors; the second gives the facade a bike whose connection statuses are raised by the test
 * itself. A test first puts settings, world and faults in place, then adds the step and pumps
 * frames until it finishes or fails. The outcome is read from the counters kept by LoginTest, the
 * simulated cadence library and the captured log.
 */
#include <string>
#include <vector>

#include "devices/BleTovin.h"
#include "platform/store/Settings.h"
#include "shell/DeviceStepLogin.h"
#include "shell/LoginTest.h"
#include "support/LogCapture.h"

namespace {

// The tests count on the simulated world listing this sensor first, which makes it the one taken
// when no remembered sensor matches.
constexpr const char* FIRST_SENSOR = "ZMBike000001";
constexpr const char* FIRST_MAC = "C0:DE:00:00:00:01";
// Remembered where a test must tell a match from the fallback: a connection to this address cannot
// come from simply taking the first in the list.
constexpr const char* SECOND_SENSOR = "Vexil-00002";
constexpr const char* SECOND_MAC = "C0:DE:00:00:00:02";

// The device step on the virtual bike, which the facade takes over when the host's bike fails,
// scanning and connecting the simulated world's sensors.
class LoginDeviceStepTest : public LoginTest {
protected:
    // Set before any step is added, so the host's bike already fails at its first initialisation.
    // The setting lives in the simulated world and is lost when ResetAndroid replaces that world.
    LoginDeviceStepTest() { Host().initAnswer = sim::HostSettings::InitAnswer::Failure; }

    void Remember(const std::string& name, const std::string& mac) {
        Settings::SetString("BluetoothName", name);
        Settings::SetString("CandenceMac", mac);
    }
    // The step starts on the next frame, so whatever it should find (remembered sensor, world,
    // fault) has to be in place before this call.
    void Start() { AddLogin<DeviceStepLogin>(BikeDevice::BikeType::Virtual); }
};

TEST_F(LoginDeviceStepTest, ReconnectsTheRememberedSensorAfterTheScan) {
    LogCapture log;
    Remember(SECOND_SENSOR, SECOND_MAC);
    Start();
    ASSERT_TRUE(PumpUntilEnded());

    // PumpUntilEnded also returns true after a failure, so this is what tells a finished step from
    // a failed one.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log.Contains("蓝牙: OnBleScanFinished Cadence"));
    EXPECT_TRUE(log.Contains(std::string("蓝牙: Connect ") + SECOND_SENSOR + ", ***"));
    EXPECT_EQ(android->CadenceLibrary().ConnectCount(), 1);
    EXPECT_EQ(android->CadenceLibrary().ConnectedAddress(), SECOND_MAC);
    // The scan runs its whole 5 s before anything connects.
    EXPECT_GE(finishedAt, static_cast<double>(Login::CADENCE_SCAN_SECONDS));
    // Ending before the scan wait runs out shows that the step went on because the scan reported
    // its end, not because it gave up waiting.
    EXPECT_LT(finishedAt, static_cast<double>(Login::SCAN_WAIT_SECONDS));
}

TEST_F(LoginDeviceStepTest, ConnectsTheFirstListedSensorWhenTheRememberedOneIsAbsent) {
    LogCapture log;
    // Neither this name nor this address belongs to a sensor the test expects in the world, so the
    // step has to fall back on the list.
    Remember("Vexil-99999", "C0:DE:00:00:00:99");
    Start();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 1);
    ASSERT_NE(BleTovin::Instance(), nullptr);
    ASSERT_FALSE(BleTovin::Instance()->Devices().empty());
    EXPECT_EQ(BleTovin::Instance()->Devices().front().deviceName, FIRST_SENSOR);
    EXPECT_TRUE(log.Contains(std::string("蓝牙: Connect ") + FIRST_SENSOR + ", ***"));
    EXPECT_EQ(android->CadenceLibrary().ConnectedAddress(), FIRST_MAC);
}

TEST_F(LoginDeviceStepTest, GoesOnWithoutASensorWhenTheScanFindsNone) {
    sim::SimWorld world = sim::SimWorld::Default();
    world.sensors.clear();
    // The new world replaces the one the fixture's constructor changed, so the failing host bike
    // has to be asked for again.
    world.host.initAnswer = sim::HostSettings::InitAnswer::Failure;
    ResetAndroid(world);
    LogCapture log;
    Remember(SECOND_SENSOR, SECOND_MAC);
    Start();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 1);
    // A sensor is still remembered here: being remembered is not enough to be connected, it must
    // also have been found by the scan.
    EXPECT_TRUE(log.Contains("蓝牙: Connect Skip"));
    EXPECT_EQ(android->CadenceLibrary().ConnectCount(), 0);
}

TEST_F(LoginDeviceStepTest, AScanThatCannotStartEndsTheStepWithinItsBound) {
    ASSERT_TRUE(android->ApplyFault("scanFails"));
    Start();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 1);
    // A scan that cannot start is no failure of the sign-in: the step finishes without raising
    // onFail.
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(android->CadenceLibrary().ConnectCount(), 0);
    // The pump alone would allow 90 s, so this line holds the real bound, with 2 s of slack.
    EXPECT_LE(finishedAt, static_cast<double>(Login::SCAN_WAIT_SECONDS) + 2);
}

TEST_F(LoginDeviceStepTest, AConnectionThatNeverAnswersEndsTheStepWithinItsBound) {
    ASSERT_TRUE(android->ApplyFault("connectSilent"));
    Remember(SECOND_SENSOR, SECOND_MAC);
    Start();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 1);
    // The scan wait and the connection wait may follow one another, so the bound is their sum plus
    // 2 s of slack.
    EXPECT_LE(finishedAt, Login::SCAN_WAIT_SECONDS + Login::CONNECT_WAIT_SECONDS + 2);
}

TEST_F(LoginDeviceStepTest, DeviceAddressesNeverReachTheLog) {
    LogCapture log;
    Remember(SECOND_SENSOR, SECOND_MAC);
    Start();
    ASSERT_TRUE(PumpUntilEnded());

    for (const std::string& line : log.Lines()) {
        // With position 0, rfind can match only at the start of the line, which makes this a
        // prefix test.
        if (line.rfind("蓝牙: Connect", 0) == 0 || line.rfind("蓝牙: OnConnectStatus", 0) == 0) {
            SCOPED_TRACE(line);
            EXPECT_EQ(line.find(SECOND_MAC), std::string::npos);
            EXPECT_EQ(line.find(FIRST_MAC), std::string::npos);
        }
    }
    // Without a status line in the log, the loop above would have passed without checking one.
    EXPECT_GT(log.CountContaining("蓝牙: OnConnectStatus"), 0);
}

// A bike whose scans finish at once and whose connections report only what the test says, so the
// step's reading of connection statuses can be checked one status at a time.
class ScriptedBike final : public BikeDevice {
public:
    std::vector<std::string> connected; // names asked for

    BikeType Bike() const override { return BikeType::Halvo; }
    BikeType FallbackBike() const override { return BikeType::Virtual; }
    std::optional<DeviceData> GetConnectedDevice(BleType) const override { return std::nullopt; }
    void Init() override {}
    // Reports the end of the scan before returning and ignores the duration, so no scan time
    // passes with this bike.
    void Scan(BleType kind, long) override { onBleScanFinished(kind); }
    void StopScan(BleType) override {}
    // Only notes the name and raises no status: the step keeps waiting until the test raises
    // onConnectStatus or the connection wait runs out.
    void Connect(const std::string& name, const std::string&, BleType) override { connected.push_back(name); }
    void SetLoadLevel(int) override {}
    void CheckLoadLevel() override {}

protected:
    std::string ClassName() const override { return "ScriptedBike"; }
};

class LoginConnectStatusTest : public LoginTest {
protected:
    // Lists the world's sensors with a real scan, then hands the facade the scripted bike.
    ScriptedBike& PrepareBike() {
        // Registered before the step is added, so that a Halvo bike built from then on is the
        // scripted one.
        FitnessDevice::RegisterBike(BikeDevice::BikeType::Halvo, [](GameObject& object) -> BikeDevice& {
            return object.AddComponent<ScriptedBike>();
        });
        AddLogin<DeviceStepLogin>(BikeDevice::BikeType::Halvo);
        EXPECT_TRUE(StepUntil([] { return BleTovin::IsValid(); }, std::chrono::seconds(1)));
        BleTovin::Instance()->StartScan(BleType::Cadence, 2);
        // The scan needs frames to list the sensors, and the scripted bike adds none to that list
        // itself.
        PumpFor(std::chrono::seconds(3));
        EXPECT_FALSE(BleTovin::Instance()->Devices().empty());
        FitnessDevice::Instance()->InitDevice(BikeDevice::BikeType::Halvo);
        Step();
        return *FitnessDevice::Instance()->gameObject().GetComponent<ScriptedBike>();
    }
};

TEST_F(LoginConnectStatusTest, OnlyAFinalStatusEndsTheWaitWhicheverDeviceItNames) {
    ScriptedBike& bike = PrepareBike();
    ASSERT_EQ(bike.connected, std::vector<std::string>{FIRST_SENSOR});

    // Each status is followed by a second in which the step could wrongly end. The four together
    // use about 4 s of the connection wait, which must be longer than that for finished to stay 0.
    for (const char* passing : {"BleConnecting", "BleReconnect", "BleDisconnecting", "BleTurningOff"}) {
        bike.onConnectStatus(FIRST_SENSOR, FIRST_MAC, passing);
        PumpFor(std::chrono::seconds(1));
        EXPECT_EQ(finished, 0) << passing;
    }
    bike.onConnectStatus("", "", "BleDisconnected"); // the previous sensor's report
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_EQ(finished, 1);
}

TEST_F(LoginConnectStatusTest, EachFinalStatusEndsTheWait) {
    ScriptedBike& bike = PrepareBike();
    // Connection requests already answered. The turns wait for 1, 2 and 3 names in turn, so a
    // status is raised only once the step has asked for its connection.
    std::size_t connects = 0;
    for (const char* final : {"BleConnected", "BleDisconnected", "BleTurnOff"}) {
        SCOPED_TRACE(final);
        // The first turn uses the step added by PrepareBike. Later turns need a new one, and
        // finished must go back to 0 or PumpUntilEnded would return at once.
        if (finished > 0) {
            finished = 0;
            AddLogin<DeviceStepLogin>(BikeDevice::BikeType::Halvo);
        }
        ASSERT_TRUE(StepUntil([&] { return bike.connected.size() == connects + 1; }, std::chrono::seconds(1)));
        ++connects;
        bike.onConnectStatus(FIRST_SENSOR, FIRST_MAC, final);
        ASSERT_TRUE(PumpUntilEnded());
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(LoginConnectStatusTest, ASensorThatNeverReportsAFinalStatusEndsTheWaitAfterItsBound) {
    PrepareBike();
    // Taken once PrepareBike has brought the step to its connection request, so the difference
    // below measures the connection wait without the scan before it.
    const double connectedAt = Now();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(finishedAt - connectedAt, Login::CONNECT_WAIT_SECONDS, 0.5);
}

} // namespace
