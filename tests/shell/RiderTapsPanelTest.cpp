#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/RiderTaps.h"
#include "support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

// Wires its object's button when it starts, as the screens' panels do.
class WiredOnStart final : public Component {
public:
    int* clicks = nullptr;

protected:
    void Start() override {
        if (Button* button = gameObject().GetComponent<Button>())
            button->onClick.AddListener([this] { ++*clicks; });
    }
};

// Shows the panel from inside a frame's updates, as a server's answer does, once told to.
class ShowsInUpdate final : public Component {
public:
    GameObject* panel = nullptr;
    bool isDue = false;

protected:
    void Update() override {
        if (isDue && panel)
            panel->SetActive(true);
        isDue = false;
    }
};

class RiderTapsPanelTest : public ScreenTest {};

// A panel shown by a frame's updates is looked at after them in that frame, before its behaviours
// have started: the rider's finger waits for the frame that draws it, so its tap is not lost.
TEST_F(RiderTapsPanelTest, APanelShownThisFrameIsTappedOnceItHasStarted) {
    GameObject* screen = Open("LobbyUI", "SettingUI");
    ASSERT_NE(screen, nullptr);
    Step();
    GameObject& panel = GameObject::Create("riderPanel", *screen);
    RectTransform::Of(panel).Init({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel.AddComponent<Image>();
    panel.AddComponent<Button>();
    int clicks = 0;
    panel.AddComponent<WiredOnStart>().clicks = &clicks;
    panel.SetActive(false);
    ShowsInUpdate& shower = screen->AddComponent<ShowsInUpdate>();
    shower.panel = &panel;

    GameObject& runner = GameObject::Create("riderTaps");
    RiderTap step;
    step.on = "SettingUI";
    step.path = "riderPanel";
    runner.AddComponent<RiderTaps>().Run({step}, RiderTaps::AtEnd::GoOn);
    for (int frame = 0; frame < 3; ++frame)
        Step();
    ASSERT_FALSE(Traced("rider start taps: done")) << "the step waits for its panel";
    shower.isDue = true;
    ASSERT_TRUE(StepUntil([&] { return Traced("rider start taps: done"); }, 2s));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Traced("rider start taps: step 1: tap SettingUI/riderPanel"));
}

} // namespace
