/*
 * Calls the host bridge directly, without the facade, and checks where each answer comes from: a
 * manifest entry first, then the host, then a fixed fallback when the host cannot be reached. The
 * last test takes the opposite direction and sends the host's messages to the bridge, which raises
 * its events and keeps the load level.
 */
#include <gtest/gtest.h>

#include "DeviceTest.h"
#include "devices/WexoSDK.h"
#include "platform/android/SendMessage.h"

namespace {

class WexoSDKHostCallTest : public DeviceTest {
protected:
    void WriteManifest(const std::string& text) {
        dataFolder.Write("manifest.json", text);
        ASSERT_TRUE(android::Manifest::Load(dataFolder / "manifest.json"));
    }
};

TEST_F(WexoSDKHostCallTest, AsksTheHostForTheAccountAndTheFlags) {
    sim::RiderScript script;
    script.world.host.accountId = "778899";
    script.world.host.isDebug = true;
    script.world.host.isFtp = true;
    Android(std::move(script));
    EXPECT_EQ(WexoSDK::GetAccountInfo(), "778899");
    EXPECT_TRUE(WexoSDK::isDebug());
    EXPECT_TRUE(WexoSDK::isFTPExam());
}

TEST_F(WexoSDKHostCallTest, TheManifestEntriesWinOverTheHost) {
    sim::RiderScript script;
    script.world.host.accountId = "778899";
    Android(std::move(script));
    // The account is a number here but is answered as text. The script leaves the host's two flags
    // unset, so the true answers come from the manifest.
    WriteManifest(R"({"account_info": 12345, "isDebug": true, "ftp": true})");
    EXPECT_EQ(WexoSDK::GetAccountInfo(), "12345");
    EXPECT_TRUE(WexoSDK::isDebug());
    EXPECT_TRUE(WexoSDK::isFTPExam());

    WriteManifest(R"({"account_info": 0, "isDebug": false})");
    EXPECT_EQ(WexoSDK::GetAccountInfo(), "778899") << "0 asks the host";
    EXPECT_FALSE(WexoSDK::isDebug());
}

TEST_F(WexoSDKHostCallTest, AnswersTheFallbacksWhenTheHostCannotBeReached) {
    sim::RiderScript script;
    script.world.host.isInstalled = false;
    Android(std::move(script));
    // The fallback is the text 0, not an empty one.
    EXPECT_EQ(WexoSDK::GetAccountInfo(), "0");
    EXPECT_FALSE(WexoSDK::isDebug());
    EXPECT_FALSE(WexoSDK::isFTPExam());
    WexoSDK::GameStart(1);
    WexoSDK::SetBodyInfo(180, 75);
    WexoSDK::Quit(); // Logged only; nothing breaks.
}

TEST_F(WexoSDKHostCallTest, AsksTheHostToShowItsBikePageAndToClose) {
    Android().Host().SetBikeLinked(false);
    WexoSDK::Connect();
    EXPECT_EQ(Android().Host().ConnectPageCount(), 1);
    // Checked before Quit, so that the request seen afterwards is known to come from Quit and not
    // from Connect.
    EXPECT_FALSE(Android().Host().IsQuitRequested());
    WexoSDK::Quit();
    EXPECT_TRUE(Android().Host().IsQuitRequested());
}

TEST_F(WexoSDKHostCallTest, RaisesTheHostsCallbacksAndKeepsTheLevelOfCountingStatuses) {
    Android();
    // No facade is started in this test, so the bridge that receives the messages has to be
    // created by hand.
    WexoSDK& bridge = WexoSDK::Initialize();
    std::vector<bool> inits;
    Subscription watch = WexoSDK::onInitImpl.Subscribe([&inits](bool isSuccess) { inits.push_back(isSuccess); });
    // Only the exact text success counts as a success; the capital letter in the second one makes
    // it a failure.
    for (const char* text : {"success", "Success", "fail"})
        android::SendMessage("WexoSDK", "onInit", text);
    android::SendMessage("WexoSDK", "onError", "E42");
    android::SendMessage("WexoSDK", "onStatus", R"({"status":3,"obstacle":8})");
    android::SendMessage("WexoSDK", "onStatus", R"({"status":9,"obstacle":2})");
    // One frame delivers all six messages in the order sent. The error adds no init result, and
    // the level stays at the 8 of the first status although the second one carried 2.
    Step();
    EXPECT_EQ(inits, std::vector<bool>({true, false, false}));
    EXPECT_EQ(bridge.GetLoadLevel(), 8) << "a paused status does not move the level";
}

} // namespace
