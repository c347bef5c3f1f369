/*
 * Checks how panels and a world-space canvas adapt to the display size. Both tests build their
 * objects inactive, configure the fitting component and then activate the object, so the fit runs
 * with its final settings. The panel test also has the root recompute its ratio after each size
 * change and before new panels are made. Results are read straight after activation, without
 * stepping a frame.
 */
#include <string>

#include "TestScreens.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "ui/PerspectiveCanvasScaler.h"
#include "ui/UIMatchWithWidthAlways.h"

namespace {

class ScreenFitTest : public UiScreenTest {
protected:
    // The screen size outlives the fixture, so it returns to the standard size.
    ~ScreenFitTest() override { Screen::SetSize(1920, 1080); }

    // A 400 x 200 panel with a label of size 40, fitted by the component T as it is made.
    template<typename T> GameObject& MakePanel() {
        GameObject& panel = GameObject::Create("panel", root().gameObject());
        // Held inactive until the flags below are set; an active panel could be fitted before they
        // count.
        panel.SetActive(false);
        RectTransform::Of(panel).SetSizeDelta({400, 200});
        GameObject& label = GameObject::Create("label", panel);
        RectTransform::Of(label).SetSizeDelta({300, 50});
        label.AddComponent<Text>().fontSize = 40;
        T& fit = panel.AddComponent<T>();
        fit.changeSelf = true;
        fit.changeFontSize = true;
        panel.SetActive(true);
        return panel;
    }
};

TEST_F(ScreenFitTest, PanelsShrinkOnNarrowDisplaysAndAlwaysFittingOnesAlsoGrowOnWideOnes) {
    struct Case {
        int width;
        float narrowOnly; // The panel's width with UIMatchWithWidth.
        float always;     // With UIMatchWithWidthAlways.
        int fontSize;     // The label's, with UIMatchWithWidth.
    };
    // The factor is the width over the standard 1920. 1440 gives 0.75, so 400 becomes 300 and font
    // size 40 becomes 30. 2400 gives 1.25, which only the always-fitting panel follows, to 500.
    const Case CASES[] = {
        {1440, 300, 300, 30},
        {1920, 400, 400, 40},
        {2400, 400, 500, 40},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.width);
        Screen::SetSize(c.width, 1080);
        root().CalculateRatio();
        GameObject& narrow = MakePanel<UIMatch::UIMatchWithWidth>();
        GameObject& always = MakePanel<UIMatch::UIMatchWithWidthAlways>();
        EXPECT_FLOAT_EQ(RectTransform::Of(narrow).rect().width, c.narrowOnly);
        EXPECT_FLOAT_EQ(RectTransform::Of(always).rect().width, c.always);
        EXPECT_EQ(narrow.FindChild("label")->GetComponent<Text>()->fontSize, c.fontSize);
        // Both panels are named "panel" under the same root, so they are removed before the next
        // width.
        GameObject::Destroy(narrow);
        GameObject::Destroy(always);
        Step();
    }
}

TEST_F(ScreenFitTest, ThePerspectiveCanvasIs1440HighAndItsCameraStandsBackToSeeItWhole) {
    Screen::SetSize(1920, 1080);
    GameObject& cameraObject = GameObject::Create("camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    GameObject& object = GameObject::Create("perspective");
    object.SetActive(false);
    RectTransform::Of(object);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    canvas.worldCamera = Ref<Camera>(&camera);
    PerspectiveCanvasScaler& scaler = object.AddComponent<PerspectiveCanvasScaler>();
    object.SetActive(true);
    EXPECT_EQ(scaler.width(), 1920);
    EXPECT_EQ(scaler.height(), 1080);
    Rect area = RectTransform::Of(object).rect();
    // The height is fixed at 1440 and the width follows the display's shape: 1440 * 1920 / 1080 =
    // 2560.
    EXPECT_FLOAT_EQ(area.width, 2560);
    EXPECT_FLOAT_EQ(area.height, 1440);
    // Scaling by 1080 / 1440 brings the canvas back to the size of the screen.
    EXPECT_FLOAT_EQ(object.transform.localScale.x, 0.75f);
    // Half the screen height divided by the slope of the view's edge, about 1483.6. At that
    // distance the view just spans the full 1080.
    float distance = 540 / 0.36397022f;
    EXPECT_FLOAT_EQ(cameraObject.transform.localPosition.x, 960);
    EXPECT_FLOAT_EQ(cameraObject.transform.localPosition.y, 540);
    EXPECT_FLOAT_EQ(cameraObject.transform.localPosition.z, -distance);
    // The far plane lies 1000 behind the canvas, at about 2483.6.
    EXPECT_FLOAT_EQ(camera.farClipPlane, distance + 1000);
    EXPECT_FLOAT_EQ(camera.nearClipPlane, 0.01f);
}

} // namespace
