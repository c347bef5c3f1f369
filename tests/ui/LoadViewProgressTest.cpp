/*
 * Tests the loading view from the target it is given to the bar and label it shows. OnValue raises
 * the target and may set a label format; the bar then catches up over many frames, and once it is
 * full the view reports the finish and closes unless it is kept. That is why the tests tell
 * Progress, the target, from Bar, the value on show, and step before reading the latter. The rest
 * covers the pause during the quit question, copied sprites, the trace lines and the formatter
 * behind the labels.
 */
#include <chrono>
#include <cmath>

#include "TestScreens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "ui/CompositeFormat.h"
#include "ui/ConfirmUI.h"
#include "ui/LoadUI.h"

namespace {

using namespace std::chrono_literals;

class LoadViewProgressTest : public UiScreenTest {
protected:
    LoadUI& OpenLoading() {
        LoadUI* view = OpenAs<LoadUI>("LobbyUI", "LoadUI");
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // Reads the slider on the display, so the view must still be open.
    float Bar() { return Screen("LoadUI")->FindChild("slider")->GetComponent<Slider>()->value(); }
};

TEST_F(LoadViewProgressTest, TheTargetOnlyRisesAndIsClamped) {
    LoadUI& view = OpenLoading();
    view.OnValue(0.5f, "A {0:0.00}%");
    // A value below the target is ignored together with its label, so format A stays.
    view.OnValue(0.3f, "B {0:0.00}%");
    EXPECT_FLOAT_EQ(view.Progress(), 0.5f);
    EXPECT_EQ(view.labelFormat(), "A {0:0.00}%");
    // Limited to 1, and a call without a format keeps the last one.
    view.OnValue(1.7f);
    EXPECT_FLOAT_EQ(view.Progress(), 1);
    EXPECT_EQ(view.labelFormat(), "A {0:0.00}%");
}

TEST_F(LoadViewProgressTest, AFullTargetFillsInThirtyStepsOverASecondAndFinishesOnce) {
    LoadUI& view = OpenLoading();
    int finished = 0;
    Subscription watch = view.onFinish.Subscribe([&] { ++finished; });
    view.OnValue(1.0f, "正在检查更新 {0:0.00}%");
    std::vector<float> shown;
    for (int i = 0; i < 40 && Screen("LoadUI"); ++i) {
        Step();
        // The step may have closed the view, so it is looked up again before the slider is read.
        // Repeated values are skipped, which leaves one entry for each move of the bar.
        if (Screen("LoadUI") && Bar() > 0 && (shown.empty() || shown.back() != Bar()))
            shown.push_back(Bar());
    }
    // Asserted first because the next line reads element 0.
    ASSERT_GE(shown.size(), 30u);
    // Each move adds a thirtieth, about 0.033, so 30 different values lead to 1.
    EXPECT_NEAR(shown[0], 1.0f / 30, 1e-5);
    EXPECT_FLOAT_EQ(shown.back(), 1);
    EXPECT_EQ(shown.size(), 30u);
    EXPECT_EQ(finished, 1);
    Step();
    EXPECT_EQ(Screen("LoadUI"), nullptr);
    EXPECT_EQ(root().popCount(), 0);
}

TEST_F(LoadViewProgressTest, LabelFormatsShowPercentagesByteCountsOrTheTextItself) {
    struct Case {
        const char* format;
        float fraction;
        const char* shown;
    };
    // The fraction is shown as a percentage with two decimals, so 0.5 reads 50.00. A text without
    // a placeholder appears unchanged.
    const Case CASES[] = {
        {"正在检查更新 {0:0.00}%", 0.5f, "正在检查更新 50.00%"},
        {"LOADING... {0:0.00}%", 0.12345f, "LOADING... 12.34%"},
        {"等待其他玩家", 0.4f, "等待其他玩家"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.format);
        LoadUI& view = OpenLoading();
        view.Keep(true);
        view.OnValue(c.fraction, c.format);
        // Long enough for the bar to reach its target, since the label follows the bar on its way
        // there.
        StepFor(1s);
        EXPECT_EQ(TextOf("LoadUI", "label"), c.shown);
        view.Close();
        Step();
    }
    LoadUI& bytes = OpenLoading();
    // Sizes are given as done and total, here a quarter, and the label shows them in the largest
    // fitting unit, with 1024 to each step.
    bytes.OnValue(ByteSize(512 * 1024), ByteSize(2 * 1024 * 1024), "下载资源中：{0}/{1}");
    StepFor(1s);
    EXPECT_EQ(TextOf("LoadUI", "label"), "下载资源中：512KB/2MB");
}

TEST_F(LoadViewProgressTest, TheTraceShowsTheLabelAtEveryTenthOfTheBar) {
    LoadUI& view = OpenLoading();
    view.OnValue(1.0f, "LOADING... {0:0.00}%");
    ASSERT_TRUE(StepUntil([&] { return Screen("LoadUI") == nullptr; }, 3s));
    std::vector<std::string> lines;
    // rfind with position 0 tests for the prefix only, so other trace lines drop out.
    for (const std::string& line : TraceLines())
        if (line.rfind("loading: ", 0) == 0)
            lines.push_back(line);
    // One line at 0, 10, 20 and so on up to 100 percent makes eleven.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.front(), "loading: LOADING... 0.00%");
    EXPECT_EQ(lines.back(), "loading: LOADING... 100.00%");
}

TEST_F(LoadViewProgressTest, DuplicatedSpritesAreEqualPrivateCopies) {
    LoadUI& view = OpenLoading();
    auto texture = std::make_shared<Texture>(Texture{"l_01", 2, 1, {255, 0, 0, 255, 0, 0, 255, 128}});
    auto sprite = std::make_shared<Sprite>(Sprite{"l_01", texture, 0, 0, 2, 1, {0.5f, 0.5f}, 100});
    Image* logo = view.gameObject().FindChild("logo")->GetComponent<Image>();
    logo->SetSprite(sprite);
    view.DuplicateSprites();
    // Sprite and texture must both be new objects; a new sprite on the shared texture would fail
    // the second check. The contents are then compared by value.
    ASSERT_NE(logo->sprite(), sprite);
    ASSERT_NE(logo->sprite()->texture, sprite->texture);
    EXPECT_EQ(logo->sprite()->texture->pixels, texture->pixels);
    EXPECT_EQ(logo->sprite()->name, "l_01");
    EXPECT_FLOAT_EQ(logo->sprite()->width, 2);
}

TEST_F(LoadViewProgressTest, NothingToDownloadCountsAsDone) {
    LoadUI& view = OpenLoading();
    // Zero of zero would divide to NaN, which no comparison treats as full, and the view would
    // stay open for good.
    view.OnValue(ByteSize(0), ByteSize(0), "下载资源中：{0}/{1}");
    EXPECT_FALSE(std::isnan(view.Progress()));
    EXPECT_FLOAT_EQ(view.Progress(), 1);
    EXPECT_TRUE(StepUntil([&] { return Screen("LoadUI") == nullptr; }, 3s));
}

TEST_F(LoadViewProgressTest, KeepSetInTheOpenCallbackSurvivesTheFirstFrame) {
    LoadUI* view = nullptr;
    root().LoadView<LoadUI>("LobbyUI", "LoadUI", [&](LoadUI* opened) {
        view = opened;
        opened->Keep(true);
        opened->OnValue(1.0f);
    });
    // Set without a step in between, so the callback has already run when LoadView returns.
    ASSERT_NE(view, nullptr);
    int finished = 0;
    Subscription watch = view->onFinish.Subscribe([&] { ++finished; });
    StepFor(3s);
    // A kept view still reports its finish, once, but remains open and counted.
    EXPECT_EQ(finished, 1);
    EXPECT_NE(Screen("LoadUI"), nullptr);
    EXPECT_EQ(root().popCount(), 1);
}

TEST_F(LoadViewProgressTest, TheQuitQuestionHoldsTheBarUntilItIsAnswered) {
    LoadUI& view = OpenLoading();
    Step();              // The first frame hides the button; start-up asks for it later.
    view.CanQuit(false); // Shows the button whatever the flag.
    ASSERT_TRUE(IsShown("LoadUI", "btn_quit"));
    ASSERT_TRUE(Tap("LoadUI", "btn_quit"));
    EXPECT_TRUE(view.isPaused());
    ASSERT_NE(Screen("ConfirmUI"), nullptr);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), LoadUI::QUIT_QUESTION);
    view.OnValue(1.0f);
    StepFor(2s);
    // The full target is accepted during the pause, but the bar does not move towards it.
    EXPECT_FLOAT_EQ(Bar(), 0);
    // The left button resumes loading. The target from the pause was kept, so the bar fills and
    // the view closes without another OnValue.
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    EXPECT_FALSE(view.isPaused());
    EXPECT_TRUE(StepUntil([&] { return Screen("LoadUI") == nullptr; }, 3s));
}

TEST_F(LoadViewProgressTest, CompositeFormatsFillNumbersAndTexts) {
    EXPECT_EQ(CompositeFormat::Format("{0:00}:{1:00}:{2:00}", {1.0, 2.0, 5.0}), "01:02:05");
    // The formatter does not scale its numbers, so a percentage has to be multiplied out before it
    // gets here.
    EXPECT_EQ(CompositeFormat::Format("{0:0.00}%", {12.34}), "12.34%");
    EXPECT_EQ(CompositeFormat::Format("{0}/{1}", {std::string("1KB"), std::string("2KB")}), "1KB/2KB");
    // A placeholder whose index has no argument, or that is not a number, stays in the text as
    // written.
    EXPECT_EQ(CompositeFormat::Format("{2} {x}", {1.0}), "{2} {x}");
}

} // namespace
