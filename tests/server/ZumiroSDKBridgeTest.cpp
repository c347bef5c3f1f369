/*
 * Tests both directions of the bridge between ZumiroSDK and the Android login library. Outgoing
 * calls end in a recording LoginLibrary, registered under the class name the bridge looks up, and
 * the tests compare the method names and texts it received. Answers come in through
 * android::SendMessage, addressed to an object and a method by name, and are observed on the
 * bridge's static events after stepping the engine. Captured log lines show the failures and that
 * credentials stay out of the log.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RestartNotice.h"
#include "platform/android/JavaClass.h"
#include "platform/android/Manifest.h"
#include "platform/android/SendMessage.h"
#include "server/ZumiroSDK.h"
#include "support/EngineTest.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// The login library as the Android side registers it: it records every static call.
class LoginLibrary final : public android::JavaClassBinding {
public:
    struct Call {
        std::string method;
        std::vector<std::string> texts;
    };

    // Only string arguments are kept, in their order; an argument of another type leaves no trace
    // in texts. Each call is answered as a success with a default value, so failures in these
    // tests do not come from here.
    Result<android::JavaValue> CallStatic(const std::string& method,
                                          std::span<const android::JavaValue> args) override {
        Call call{method, {}};
        for (const android::JavaValue& arg : args) {
            if (const std::string* text = std::get_if<std::string>(&arg))
                call.texts.push_back(*text);
        }
        calls.push_back(std::move(call));
        return android::JavaValue{};
    }

    std::vector<Call> calls;
};

class ZumiroSDKBridgeTest : public EngineTest {
protected:
    // The bridge is a member and so is made before this body loads the manifest. The app key and
    // agreement host must therefore be read when they are used, not when the bridge is made.
    ZumiroSDKBridgeTest() : library(std::make_shared<LoginLibrary>()) {
        manifest.Write("manifest.json", R"({"zumiro_app_key": "QUJDRA==", "agreement_host": "agree.example.cn"})");
        EXPECT_TRUE(android::Manifest::Load(manifest / "manifest.json"));
    }
    // The notice and one step come before the manifest is cleared, so the next test starts without
    // this one's values.
    ~ZumiroSDKBridgeTest() override {
        RestartNotice().Raise();
        Step();
        android::Manifest::Clear();
    }

    // Left to each test, so that one of them can run without a library. The subscription is held
    // by the fixture to keep the library registered until the test ends.
    void RegisterLibrary() { registration = android::JavaRegistry::Register(ZumiroSDK::androidLoginClass, library); }
    bool Logged(const std::string& text) const { return log.CountContaining(text) > 0; }

    TempDir manifest;
    std::shared_ptr<LoginLibrary> library;
    // Declared before the bridge, so lines logged while the bridge is being made are captured too.
    LogCapture log;
    Subscription registration;
    ZumiroSDK& bridge = ZumiroSDK::Initialize();
};

TEST_F(ZumiroSDKBridgeTest, InitialisesTheLibraryWithItsObjectKeyAddressAndCategory) {
    RegisterLibrary();
    bridge.InitLogin("https://account.example.cn/");
    ASSERT_EQ(library->calls.size(), 1u);
    EXPECT_EQ(library->calls[0].method, "init");
    // The order is part of the contract: object name, app key, address, category. The first text
    // is the name that the answers in the later tests are addressed to.
    EXPECT_EQ(library->calls[0].texts,
              (std::vector<std::string>{"ZumiroSDK", "QUJDRA==", "https://account.example.cn/", "bicycle"}));
    EXPECT_EQ(bridge.LoginUrl(), "https://account.example.cn/");
    EXPECT_TRUE(Logged("ZumiroSDK Init Url : https://account.example.cn/"));
}

TEST_F(ZumiroSDKBridgeTest, OpensTheLoginPageWithBothAgreementPages) {
    RegisterLibrary();
    bridge.InitLogin("https://account.example.cn/");
    bridge.OpenQuickLoginPage();
    ASSERT_EQ(library->calls.size(), 2u);
    EXPECT_EQ(library->calls[1].method, "startOnceLogin");
    // One text, not two: the adjacent literals join into a single string with a comma between the
    // addresses. The host comes from the manifest.
    EXPECT_EQ(library->calls[1].texts,
              (std::vector<std::string>{"https://agree.example.cn/bicycle_agreement/privacy.html,"
                                        "https://agree.example.cn/bicycle_agreement/user.html"}));
}

// The library is registered here, so the failure can only come from the missing InitLogin.
TEST_F(ZumiroSDKBridgeTest, OpeningTheLoginPageBeforeInitialisingFailsAndIsLogged) {
    RegisterLibrary();
    bridge.OpenQuickLoginPage();
    EXPECT_TRUE(library->calls.empty());
    EXPECT_TRUE(Logged("startOnceLogin failed"));
}

// Each call looks for the class by itself and logs its own failure; the failed init does not
// silence the second one.
TEST_F(ZumiroSDKBridgeTest, AMissingLibraryIsLoggedAndNothingElseHappens) {
    bridge.InitLogin("https://account.example.cn/");
    bridge.OpenQuickLoginPage();
    EXPECT_TRUE(Logged("ZumiroSDK init failed: java.lang.ClassNotFoundException"));
    EXPECT_TRUE(Logged("ZumiroSDK startOnceLogin failed: java.lang.ClassNotFoundException"));
}

TEST_F(ZumiroSDKBridgeTest, TheDeletionPageGetsTheAuthorizationButTheLogDoesNot) {
    RegisterLibrary();
    bridge.InitLogin("https://account.example.cn/");
    bridge.OpenDeletePage("Bearer secret-token-7");
    ASSERT_EQ(library->calls.size(), 2u);
    EXPECT_EQ(library->calls[1].method, "quitLoginPage");
    EXPECT_EQ(library->calls[1].texts, (std::vector<std::string>{"Bearer secret-token-7", "bicycle"}));
    // Searches for the token without its Bearer prefix, so a log line with either form would be
    // found.
    EXPECT_FALSE(Logged("secret-token-7"));
}

TEST_F(ZumiroSDKBridgeTest, EveryLoginAnswerThatParsesReachesTheListenersWhateverItsStatus) {
    EventRecorder<const ZumiroData<AuthData>&> answers(ZumiroSDK::onQuickLogin);
    android::SendMessage("ZumiroSDK", "OnceLoginSuccess", R"({"status": 0, "data": {"authorization": "tok-1"}})");
    android::SendMessage("ZumiroSDK", "OnceLoginSuccess", "not json");
    android::SendMessage("ZumiroSDK", "OnceLoginSuccess", R"({"status": 1, "data": {"authorization": "tok-2"}})");
    Step(2);
    // Three messages give two answers, as the one that is not JSON is dropped. At(1) is therefore
    // the third message, with status 1.
    ASSERT_EQ(answers.Count(), 2u);
    EXPECT_EQ(answers.At(0).status, 0);
    EXPECT_EQ(answers.At(1).data.authorization, "tok-2");
    EXPECT_FALSE(Logged("tok-1")) << "the answer carries a credential";
}

TEST_F(ZumiroSDKBridgeTest, OnlyASuccessfulDeletionAnswerIsAnnouncedOncePerAnswer) {
    int deletions = 0;
    Subscription watch = ZumiroSDK::onDeleteAccountSuccess.Subscribe([&] { ++deletions; });
    android::SendMessage("ZumiroSDK", "onExitSuccess", R"({"status": 1, "data": {}})");
    android::SendMessage("ZumiroSDK", "onExitSuccess", R"({"status": 0, "data": {}})");
    android::SendMessage("ZumiroSDK", "onExitSuccess", "{");
    android::SendMessage("ZumiroSDK", "onExitSuccess", R"({"status": 1})");
    Step(2);
    // The four messages add 1, 0, 0 and 1: status 1 counts with or without data, while status 0
    // and the broken text do not.
    EXPECT_EQ(deletions, 2);
}

} // namespace
