/*
 * Runs the device step of the login against a simulated phone with Bluetooth off and follows the
 * rider's answer. The constructor sets up the phone, then the step, and counts its finish events.
 * Each test first waits for the confirm dialog; one then leaves it open, one refuses and one
 * agrees. The outcome is read from the finish count, the log and the phone's scan and connect
 * counters.
 */
#include "server/DeviceStepLogin.h"

#include "platform/core/GameObject.h"
#include "server/AccountManager.h"
#include "shell/RestartNotice.h"
#include "sim/SimulatedAndroid.h"
#include "support/LogCapture.h"
#include "support/ScreenTest.h"

#include <memory>
#include <string>

namespace {

constexpr const char* DIALOG = "ConfirmUI";
constexpr const char* MESSAGE = "panel/content/txt_message";
constexpr const char* AGREE = "panel/btn_right";
constexpr const char* REFUSE = "panel/btn_left";

// The device step on a phone whose Bluetooth is off: the virtual bike's scan reports the error
// and the step asks the rider through the screen root's confirm dialog.
class LoginBluetoothTest : public ScreenTest {
protected:
    LoginBluetoothTest() {
        sim::RiderScript script;
        script.world.isBluetoothOn = false;
        script.world.host.initAnswer = sim::HostSettings::InitAnswer::Failure;
        // The phone is built before the login step is added below, so the step finds Bluetooth off
        // from its first moment.
        android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
        AccountManager::Initialize();
        Login& login = GameObject::Create("Main").AddComponent<DeviceStepLogin>(BikeDevice::BikeType::Virtual);
        // Counts instead of setting a flag, so that a test can tell one finish from several.
        subscriptions.Add(login.onFinish.Subscribe([this] { ++finished; }));
    }
    ~LoginBluetoothTest() override {
        // The notice is raised and one more step runs while the simulated phone is still in place;
        // only then is it destroyed.
        RestartNotice().Raise();
        Step();
        android.reset();
    }

    bool StepUntilAsked() {
        // The dialog's existence is not enough: its agree button must be shown too before a test
        // taps.
        return StepUntil([this] { return Screen(DIALOG) != nullptr && IsShown(DIALOG, AGREE); }, std::chrono::seconds(5));
    }

    std::unique_ptr<sim::SimulatedAndroid> android;
    int finished = 0;
    SubscriptionSet subscriptions;
};

TEST_F(LoginBluetoothTest, AsksToSwitchBluetoothOnWhenTheScanFindsItOff) {
    ASSERT_TRUE(StepUntilAsked());

    EXPECT_EQ(TextOf(DIALOG, MESSAGE), Login::BLUETOOTH_OFF_MESSAGE);
    EXPECT_EQ(TextOf(DIALOG, "panel/btn_right/txt_right"), Login::BLUETOOTH_AGREE);
    EXPECT_EQ(TextOf(DIALOG, "panel/btn_left/txt_left"), Login::BLUETOOTH_REFUSE);
    // The error arises before a scan has started, so the count is still zero.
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
    // Allows more time than the refusal does, since the second scan and the connection come
    // between the tap and the finish.
    ASSERT_TRUE(StepUntil([this] { return finished > 0; }, std::chrono::seconds(20)));

    EXPECT_TRUE(log.Contains("蓝牙：Bluetooth Enable: Agree"));
    EXPECT_TRUE(android->World().isBluetoothOn);
    EXPECT_EQ(android->Ble().StartScanCount(), 1);
    EXPECT_EQ(android->CadenceLibrary().ConnectCount(), 1);
    EXPECT_EQ(Screen(DIALOG), nullptr);
}

} // namespace
