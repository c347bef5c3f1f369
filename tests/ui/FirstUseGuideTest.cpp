/*
 * Opens the guide screens, walks through them by tapping "next", and checks the text, the hole in
 * the mask, the placement of the frame and the step that is stored. Both kinds of guide keep their
 * progress in Settings under Guide::Key(), so each test deletes or sets that key before it opens a
 * screen. A frame is stepped after opening before the guide is inspected, and again after the last
 * tap before it is expected to be gone.
 */
#include <cmath>

#include "TestScreens.h"
#include "platform/store/Settings.h"
#include "platform/ui/RectTransform.h"
#include "ui/Guide.h"
#include "ui/Guide2.h"
#include "ui/HighlightMask.h"

namespace {

class FirstUseGuideTest : public UiScreenTest {
protected:
    // Null when the screen is closed or the guide has been removed, as it is after its last step.
    HighlightMask* Mask() {
        GameObject* screen = Screen("GuideScreen");
        GameObject* mask = screen ? screen->FindChild("guide/mask") : nullptr;
        return mask ? mask->GetComponent<HighlightMask>() : nullptr;
    }
    // The hole's corners are the target's corners on the display (the mask spans the display,
    // its origin at the centre).
    static void ExpectHoleOver(HighlightMask& mask, GameObject& screen, const std::string& path) {
        SCOPED_TRACE(path);
        std::array<Vector3, 4> corners = screen.FindChild(path)->GetComponent<RectTransform>()->GetWorldCorners();
        const MaskBounds& hole = mask.Bounds();
        // Listed in the order GetWorldCorners uses: bottom left, top left, top right, bottom
        // right.
        const Vector2 expected[] = {hole.leftBottom, hole.leftTop, hole.rightTop, hole.rightBottom};
        for (int i = 0; i < 4; ++i) {
            // World corners count from the display's bottom left corner and the hole from its
            // centre, hence half of 1920 x 1080 is taken off. The left edge of btn_left lies at
            // 360 on the display, which is -600 in the mask.
            EXPECT_NEAR(corners[i].x - 960, expected[i].x, 0.01);
            EXPECT_NEAR(corners[i].y - 540, expected[i].y, 0.01);
        }
    }
};

TEST_F(FirstUseGuideTest, ANewAccountWalksEveryStepAndTheFinishedGuideNeverComesBack) {
    // Without a stored step the guide starts at step 0, as on a new account.
    Settings::DeleteKey(Guide::Key());
    ASSERT_TRUE(Open("TestUI", "GuideScreen"));
    Step();
    GameObject& screen = *Screen("GuideScreen");
    EXPECT_EQ(TextOf("GuideScreen", "guide/frame/text"), "点这里开始");
    ExpectHoleOver(*Mask(), screen, "btn_left");
    // The mask takes the touch inside the hole too.
    EXPECT_FALSE(CanTap("GuideScreen", "btn_left"));

    ASSERT_TRUE(Tap("GuideScreen", "guide/next"));
    EXPECT_EQ(TextOf("GuideScreen", "guide/frame/text"), "这里看记录");
    ExpectHoleOver(*Mask(), screen, "btn_right");
    ASSERT_TRUE(Tap("GuideScreen", "guide/next"));
    EXPECT_EQ(TextOf("GuideScreen", "guide/frame/text"), "转过的按钮");
    // The corners are compared one by one, so for a turned target the hole has to turn with it; an
    // upright box around the button would fail.
    ExpectHoleOver(*Mask(), screen, "holder/btn_turned");
    ASSERT_TRUE(Tap("GuideScreen", "guide/next"));
    // The stored number is the next step to show. After three taps it is 3, past the last step,
    // which is what keeps the guide away when the screen is opened again below.
    EXPECT_EQ(Settings::GetInt(Guide::Key(), 0), 3);
    Step();
    EXPECT_EQ(screen.FindChild("guide"), nullptr);
    EXPECT_TRUE(CanTap("GuideScreen", "btn_left"));

    Screen("GuideScreen")->GetComponent<UIView>()->Close();
    Step();
    ASSERT_TRUE(Open("TestUI", "GuideScreen"));
    Step(2);
    EXPECT_EQ(Screen("GuideScreen")->FindChild("guide"), nullptr);
}

TEST_F(FirstUseGuideTest, AnInterruptedGuideResumesAtItsStoredStep) {
    Settings::SetInt(Guide::Key(), 1);
    ASSERT_TRUE(Open("TestUI", "GuideScreen"));
    Step();
    EXPECT_EQ(TextOf("GuideScreen", "guide/frame/text"), "这里看记录");
}

TEST_F(FirstUseGuideTest, TheFrameSitsBesideTheHoleAndIsMirroredOnTheRight) {
    Settings::DeleteKey(Guide::Key());
    ASSERT_TRUE(Open("TestUI", "GuideScreen"));
    Step();
    GameObject& frame = *Screen("GuideScreen")->FindChild("guide/frame");
    GameObject& text = *frame.FindChild("text");
    // Step 0: the hole (200 x 100 at x -500) is left of the origin, so the frame is to its right.
    EXPECT_NEAR(frame.GetComponent<RectTransform>()->anchoredPosition().x, -500 + 100 + 200 + 10, 0.01);
    EXPECT_NEAR(frame.GetComponent<RectTransform>()->anchoredPosition().y, 0 + 80, 0.01);
    EXPECT_NEAR(frame.transform.LocalEulerAngles().z, 6, 0.01);
    ASSERT_TRUE(Tap("GuideScreen", "guide/next"));
    // The same distances taken leftwards from a hole centred at 500 give 190.
    EXPECT_NEAR(frame.GetComponent<RectTransform>()->anchoredPosition().x, 500 - 100 - 200 - 10, 0.01);
    EXPECT_NEAR(frame.transform.LocalEulerAngles().y, 180, 0.01);
    // The text is a child of the frame, so its own half turn cancels the frame's and the words
    // stay readable.
    EXPECT_NEAR(text.transform.LocalEulerAngles().y, 180, 0.01);
}

TEST_F(FirstUseGuideTest, TheMaskMeshIsAFrameAroundTheHole) {
    Settings::DeleteKey(Guide::Key());
    ASSERT_TRUE(Open("TestUI", "GuideScreen"));
    Step();
    HighlightMask& mask = *Mask();
    const UIMesh& mesh = mask.mesh();
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // Vertices 0 to 3 are the display's corners and 4 to 7 the hole's, in matching order. Each
    // side of the frame is two triangles, for example 0 1 4 and 1 4 5 on the left, so four sides
    // take 24 indices and nothing covers the hole.
    EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 4, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 6, 3, 7, 4, 7, 3, 0, 4, 3}));
    EXPECT_FLOAT_EQ(mesh.vertices[4].position.x, mask.Bounds().leftBottom.x);
    EXPECT_FLOAT_EQ(mesh.vertices[6].position.y, mask.Bounds().rightTop.y);
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, -960);
    // Without a target there is no hole, and only the four outer corners remain.
    mask.SetMask(nullptr);
    EXPECT_EQ(mask.mesh().vertices.size(), 4u);
}

TEST_F(FirstUseGuideTest, Guide2ShowsOneOverlayPerStepOverItsMark) {
    Settings::DeleteKey(Guide::Key());
    ASSERT_TRUE(Open("TestUI", "Guide2Screen"));
    Step();
    GameObject& screen = *Screen("Guide2Screen");
    EXPECT_TRUE(UiHarness::IsShown(screen, "guide2/arrow"));
    EXPECT_FALSE(UiHarness::IsShown(screen, "guide2/note"));
    // Centres are compared on the display, so it does not matter that arrow and button have
    // different parents.
    Vector2 arrow = UiHarness::ScreenCenterOf(screen, "guide2/arrow");
    Vector2 mark = UiHarness::ScreenCenterOf(screen, "btn_start");
    EXPECT_NEAR(arrow.x, mark.x, 0.01);
    EXPECT_NEAR(arrow.y, mark.y, 0.01);

    ASSERT_TRUE(Tap("Guide2Screen", "guide2/next"));
    EXPECT_FALSE(UiHarness::IsShown(screen, "guide2/arrow"));
    EXPECT_TRUE(UiHarness::IsShown(screen, "guide2/note"));
    // A step without a mark keeps the overlay where the template put it.
    EXPECT_NEAR(UiHarness::ScreenCenterOf(screen, "guide2/note").x, 960 - 100, 0.01);
    ASSERT_TRUE(Tap("Guide2Screen", "guide2/next"));
    Step();
    EXPECT_EQ(screen.FindChild("guide2"), nullptr);
    // This guide has two steps, so 2 marks it as finished.
    EXPECT_EQ(Settings::GetInt(Guide::Key(), 0), 2);
}

} // namespace
