/*
 * These tests call methods on the current Android activity and check the answers that come back as
 * messages. A SimulatedAndroid supplies the activity for as long as it lives. Calls such as
 * RequestPermission and Ping only start the work; their answers reach the object named
 * "Application" during later frame steps, which is why the tests step until the expected number
 * has arrived. CheckPermission, by contrast, answers directly through its return value.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/android/Activity.h"
#include "platform/core/Component.h"
#include "sim/SimulatedAndroid.h"
#include "support/EngineTest.h"

namespace {

// Stands where the application object listens for the activity's answers.
class ApplicationListener final : public Component {
public:
    std::vector<std::pair<std::string, std::string>> received;
    bool ReceiveMessage(const std::string& method, const std::string& text) override {
        // Each message is kept and reported as taken, whatever its method, so the tests see the
        // answers in order of arrival.
        received.emplace_back(method, text);
        return true;
    }
};

class ActivityCallTest : public EngineTest {};

// No SimulatedAndroid is made here, so there is no activity to find and the result holds an error.
TEST_F(ActivityCallTest, FailsWithoutACurrentActivity) {
    Result<android::JavaObject> activity = android::CurrentActivity();
    EXPECT_FALSE(activity);
}

// The permissions go over as one comma-separated text and come back as one JSON record each, in
// the order asked. A grantResult of -1 means denied and 0 granted, and requestCode repeats the
// number given in the call.
TEST_F(ActivityCallTest, AsksPermissionsAndAnswersOnePermissionRecordEach) {
    sim::SimulatedAndroid android;
    // The denial must be set before the request, since it decides the answer. The permission that
    // is not named here is granted.
    android.Activity().Deny("android.permission.RECORD_AUDIO");
    ApplicationListener& application = AddObjectWith<ApplicationListener>("Application");

    Result<android::JavaObject> activity = android::CurrentActivity();
    ASSERT_TRUE(activity);
    ASSERT_TRUE(
        activity->Call("RequestPermission", "android.permission.RECORD_AUDIO,android.permission.READ_PHONE_STATE", 1));
    ASSERT_TRUE(StepUntil([&] { return application.received.size() == 2; }, std::chrono::seconds(1)));

    nlohmann::json first = nlohmann::json::parse(application.received[0].second);
    nlohmann::json second = nlohmann::json::parse(application.received[1].second);
    EXPECT_EQ(application.received[0].first, "onRequestPermissionResult");
    EXPECT_EQ(first["permission"], "android.permission.RECORD_AUDIO");
    EXPECT_EQ(first["grantResult"], -1);
    EXPECT_EQ(first["requestCode"], 1);
    EXPECT_EQ(second["permission"], "android.permission.READ_PHONE_STATE");
    EXPECT_EQ(second["grantResult"], 0);

    // The earlier refusal also shows in a direct check: the call succeeds and its value is false,
    // so the two are tested separately.
    Result<bool> check = activity->Call<bool>("CheckPermission", "android.permission.RECORD_AUDIO");
    ASSERT_TRUE(check);
    EXPECT_FALSE(*check);
}

TEST_F(ActivityCallTest, AnswersAPingWithSecondsOrTimeout) {
    sim::SimulatedAndroid android;
    ApplicationListener& application = AddObjectWith<ApplicationListener>("Application");
    android::JavaObject activity = *android::CurrentActivity();

    ASSERT_TRUE(activity.Call("Ping", "game.example", 500));
    ASSERT_TRUE(StepUntil([&] { return application.received.size() == 1; }, std::chrono::seconds(1)));
    EXPECT_EQ(application.received[0].first, "onPingTime");
    // The answer is a text in seconds: 0.042 stands for 42 milliseconds. It is compared with a
    // tolerance because it passes through decimal text.
    EXPECT_NEAR(std::stod(application.received[0].second), 0.042, 1e-6);

    // With answers switched off the second message still arrives, but with the word "timeout" in
    // place of a number, so a receiver must look at the text before converting it.
    android.Activity().SetPingAnswers(false);
    ASSERT_TRUE(activity.Call("Ping", "game.example", 500));
    ASSERT_TRUE(StepUntil([&] { return application.received.size() == 2; }, std::chrono::seconds(1)));
    EXPECT_EQ(application.received[1].second, "timeout");
}

// The inner block ends the simulation at once, and the activity must not be found after that.
TEST_F(ActivityCallTest, ForgetsTheActivityWhenTheAndroidSideGoesAway) {
    { sim::SimulatedAndroid android; }
    EXPECT_FALSE(android::CurrentActivity());
}

} // namespace
