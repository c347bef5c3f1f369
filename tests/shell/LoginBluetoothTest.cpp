#include <cmath>
#include <memory>
#include <string>

#include "base/RestartNotice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "server/AccountManager.h"
#include "shell/DeviceStepLogin.h"
#include "sim/SimulatedAndroid.h"
#include "support/LogCapture.h"
#include "support/ScreenTest.h"

namespace {

constexpr const char* DIALOG = "ConfirmUI";
constexpr const char* MESSAGE = "panel/content/txt_message";
constexpr const char* AGREE = "panel/btn_right";
constexpr const char* REFUSE = "panel/btn_left";

// The device step on a phone whose Bluetooth is off: the virtual bike's scan reports the error
// and the step asks the rider through the screen root's confirm dialog.
class LoginBluetoothTestBase : public ScreenTest {
protected:
    enum class Phone { Simulated, Silent };

    // A silent phone has no Android classes at all: Bluetooth reads as off and cannot be switched.
    explicit LoginBluetoothTestBase(Phone phone) {
        if (phone == Phone::Simulated)
            StartAndroid(false);
        AccountManager::Initialize();
        Login& login = GameObject::Create("Main").AddComponent<DeviceStepLogin>(BikeDevice::BikeType::Virtual);
        subscriptions.Add(login.onFinish.Subscribe([this] { ++finished; }));
        if (phone == Phone::Silent) {
            // Without a host the partner bike never answers; the virtual bike is what the step needs.
            StepUntil([] { return FitnessDevice::Instance() && FitnessDevice::Instance()->api; },
                      std::chrono::seconds(1));
            FitnessDevice::Instance()->InitDevice(BikeDevice::BikeType::Virtual);
        }
    }
    ~LoginBluetoothTestBase() override {
        RestartNotice().Raise();
        Step();
        android.reset();
    }

    void StartAndroid(bool isBluetoothOn) {
        sim::RiderScript script;
        script.world.isBluetoothOn = isBluetoothOn;
        script.world.host.initAnswer = sim::HostSettings::InitAnswer::Failure;
        android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
    }
    bool StepUntilAsked() {
        return StepUntil([this] { return Screen(DIALOG) != nullptr && IsShown(DIALOG, AGREE); },
                         std::chrono::seconds(5));
    }
    // Engine seconds from now until the step scans again, stepping frame by frame.
    double SecondsUntilTheNextScan(const LogCapture& log, double bound) {
        const int before = log.Count(SCAN_LOG);
        const double start = Time::time();
        StepUntil([&] { return log.Count(SCAN_LOG) > before; }, std::chrono::duration<double>(bound));
        return log.Count(SCAN_LOG) > before ? Time::time() - start : -1;
    }

    static constexpr const char* SCAN_LOG = "蓝牙: Scan 1 5";
    std::unique_ptr<sim::SimulatedAndroid> android;
    int finished = 0;
    SubscriptionSet subscriptions;
};

class LoginBluetoothTest : public LoginBluetoothTestBase {
protected:
    LoginBluetoothTest() : LoginBluetoothTestBase(Phone::Simulated) {}
};

TEST_F(LoginBluetoothTest, AsksToSwitchBluetoothOnWhenTheScanFindsItOff) {
    ASSERT_TRUE(StepUntilAsked());

    EXPECT_EQ(TextOf(DIALOG, MESSAGE), Login::BLUETOOTH_OFF_MESSAGE);
    EXPECT_EQ(TextOf(DIALOG, "panel/btn_right/txt_right"), Login::BLUETOOTH_AGREE);
    EXPECT_EQ(TextOf(DIALOG, "panel/btn_left/txt_left"), Login::BLUETOOTH_REFUSE);
    EXPECT_EQ(android->Ble().StartScanCount(), 0);
    // The step waits for the rider, however long the answer takes.
    StepFor(std::chrono::seconds(60));
    EXPECT_EQ(finished, 0);
    EXPECT_NE(Screen(DIALOG), nullptr);
}

TEST_F(LoginBluetoothTest, RefusingGoesOnWithoutASensor) {
    ASSERT_TRUE(StepUntilAsked());
    LogCapture log;
    ASSERT_TRUE(Tap(DIALOG, REFUSE));
    ASSERT_TRUE(StepUntil([this] { return finished > 0; }, std::chrono::seconds(5)));

    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log.Contains("蓝牙：Bluetooth Enable: Refuse"));
    EXPECT_FALSE(android->World().isBluetoothOn);
    EXPECT_EQ(android->Ble().StartScanCount(), 0);
    EXPECT_EQ(android->CadenceLibrary().ConnectCount(), 0);
}

TEST_F(LoginBluetoothTest, AgreeingSwitchesBluetoothOnScansAgainAndConnects) {
    ASSERT_TRUE(StepUntilAsked());
    LogCapture log;
    ASSERT_TRUE(Tap(DIALOG, AGREE));
    ASSERT_TRUE(StepUntil([this] { return finished > 0; }, std::chrono::seconds(20)));

    EXPECT_TRUE(log.Contains("蓝牙：Bluetooth Enable: Agree"));
    EXPECT_TRUE(android->World().isBluetoothOn);
    EXPECT_EQ(android->Ble().StartScanCount(), 1);
    EXPECT_EQ(android->CadenceLibrary().ConnectCount(), 1);
    EXPECT_EQ(Screen(DIALOG), nullptr);
}

class LoginBluetoothSilentPhoneTest : public LoginBluetoothTestBase {
protected:
    LoginBluetoothSilentPhoneTest() : LoginBluetoothTestBase(Phone::Silent) {}
};

TEST_F(LoginBluetoothSilentPhoneTest, BluetoothOnThreeSecondsAfterAgreeingScansAtTheFourthCheck) {
    ASSERT_TRUE(StepUntilAsked());
    LogCapture log;
    ASSERT_TRUE(Tap(DIALOG, AGREE));
    // The phone's Bluetooth comes up three seconds later, in the frame of the fourth check.
    Step(static_cast<int>(std::lround(3 / FRAME_SECONDS)) - 1);
    EXPECT_EQ(log.Count(SCAN_LOG), 0);
    StartAndroid(true);
    const double seconds = SecondsUntilTheNextScan(log, 2);
    EXPECT_GE(seconds, 0.0);
    EXPECT_LE(seconds, 2 * FRAME_SECONDS);
    ASSERT_TRUE(StepUntil([this] { return finished > 0; }, std::chrono::seconds(20)));
}

TEST_F(LoginBluetoothSilentPhoneTest, BluetoothThatNeverComesOnIsScannedAgainAfterTenSecondsAndAskedAgain) {
    ASSERT_TRUE(StepUntilAsked());
    LogCapture log;
    ASSERT_TRUE(Tap(DIALOG, AGREE));
    const double seconds = SecondsUntilTheNextScan(log, 15);
    EXPECT_NEAR(seconds, Login::BLUETOOTH_CHECKS, 2 * FRAME_SECONDS);
    // The new scan finds Bluetooth still off, so the rider is asked again.
    ASSERT_TRUE(StepUntilAsked());
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(Tap(DIALOG, REFUSE));
    EXPECT_TRUE(StepUntil([this] { return finished > 0; }, std::chrono::seconds(5)));
}

} // namespace
