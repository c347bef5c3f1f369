#include <string>

#include "ProfileScreensTest.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "screens/home/ChangeSexUI.h"
#include "screens/home/ChangeWeightUI.h"
#include "server/ConfigManager.h"
#include "support/LogCapture.h"
#include "ui/ScrollView.h"

namespace {

using namespace std::chrono_literals;

// The partner host started the application for an FTP test.
class FtpExamRoadTest : public ProfileScreensTest {
protected:
    // The flag is in place before the sign-in and before any screen opens, so a case is in the
    // exam from its first frame.
    void SetUp() override {
        android->World().host.isFtp = true;
        SignIn();
    }
};

TEST_F(FtpExamRoadTest, TheSexStepKeepsTheChoiceLocallyAndLeadsToTheWeightStep) {
    ASSERT_NE(Open("LobbyUI", "ChangeSexUI", 0), nullptr);
    Step();
    EXPECT_EQ(TextOf("ChangeSexUI", "btn_finish/Text"), "下一步");
    EXPECT_TRUE(Screen("ChangeSexUI")->FindChild("content/tgl_male")->GetComponent<Toggle>()->isOn());
    ASSERT_TRUE(Tap("ChangeSexUI", "content/tgl_female"));
    ASSERT_TRUE(Tap("ChangeSexUI", "btn_finish"));
    ASSERT_TRUE(
        StepUntil([&] { return Screen("ChangeWeightUI") != nullptr && Screen("ChangeSexUI") == nullptr; }, WAIT));
    Step();
    EXPECT_EQ(AccountManager::Instance()->Current()->sex, "女");
    EXPECT_EQ(TextOf("ChangeWeightUI", "btn_finish/Text"), "开始测试");
    // A full second gives a stray upload time to arrive, so the zero count below means none was
    // sent. The two records then differ: the local account says 女 while the stored role keeps 男.
    StepFor(1s);
    EXPECT_EQ(ProfileUpdates(), 0u) << "nothing is sent in the exam";
    EXPECT_EQ(StoredRole()["sex"], "男");
}

TEST_F(FtpExamRoadTest, TheWeightStepKeepsTheWeightLocallyAndStartsTheRideOnTheFirstTrainingThatIsNoVideo) {
    ASSERT_NE(Open("LobbyUI", "ChangeWeightUI", 0), nullptr);
    Step();
    StepFor(1s); // the wheel's rows are laid out
    ChangeWeightUI* editor = Screen("ChangeWeightUI")->GetComponent<ChangeWeightUI>();
    // The offset grows by 100 per kilogram and is 0 at 32 kg, so 70 kg stands at 3800.
    EXPECT_NEAR(editor->sv_weight->content->anchoredPosition().y, 100 * (70 - 30 - 2), 0.5f) << "on the stored 70 kg";
    LogCapture log;
    ASSERT_TRUE(Tap("ChangeWeightUI", "btn_finish"));
    StepFor(1s);
    EXPECT_EQ(AccountManager::Instance()->Current()->weight, "70");
    EXPECT_EQ(ProfileUpdates(), 0u);
    EXPECT_EQ(log.CountContaining("the FTP test starts on training 2001"), 1);
    EXPECT_EQ(Screen("ChangeWeightUI"), nullptr) << "the step closes once the ride is asked for";
}

// With the shipped tables the choice falls on training 2001, as the case above shows. Renaming the
// scene of path 102 alone moves it to 2002.
TEST_F(FtpExamRoadTest, ATrainingWhoseRouteSceneNoBundleHoldsIsPassedOver) {
    // Every shipped route's scene is in the bundles, so the case needs a name that none holds.
    ConfigManager::Instance()->getPath(102)->scene = "Bicycle_Nowhere";
    ASSERT_NE(Open("LobbyUI", "ChangeWeightUI", 0), nullptr);
    StepFor(1s);
    LogCapture log;
    ASSERT_TRUE(Tap("ChangeWeightUI", "btn_finish"));
    StepFor(1s);
    EXPECT_EQ(log.CountContaining("the FTP test starts on training 2001"), 0);
    EXPECT_EQ(log.CountContaining("the FTP test starts on training 2002"), 1);
}

TEST_F(FtpExamRoadTest, BackAsksWhetherToEndTheTestAndEndQuits) {
    for (const char* step : {"ChangeSexUI", "ChangeWeightUI"}) {
        SCOPED_TRACE(step);
        // A quit traced in an earlier round would upset the check below that continuing does not
        // quit.
        ClearTrace();
        ASSERT_NE(Open("LobbyUI", step, 0), nullptr);
        Step();
        ASSERT_TRUE(Tap(step, "top/btn_back"));
        ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, WAIT));
        Step();
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), "确定退出测试吗?");
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right/txt_right"), "继续");
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left/txt_left"), "结束");
        ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
        StepFor(0.5s);
        EXPECT_EQ(Screen("ConfirmUI"), nullptr);
        EXPECT_NE(Screen(step), nullptr) << "continue stays on the step";
        EXPECT_FALSE(Traced("quit"));
        Screen(step)->GetComponent<UIView>()->Close();
        Step();
    }
    // Ending is tried last and outside the loop, because the quit it traces would spoil the loop's
    // check that none was traced.
    ASSERT_NE(Open("LobbyUI", "ChangeWeightUI", 0), nullptr);
    Step();
    ASSERT_TRUE(Tap("ChangeWeightUI", "top/btn_back"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, WAIT));
    Step();
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    EXPECT_TRUE(StepUntil([&] { return Traced("quit"); }, WAIT));
}

} // namespace
