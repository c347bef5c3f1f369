#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "HudRideTest.h"
#include "PromotionRaceTest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Text.h"

namespace {

using namespace std::chrono_literals;

struct DisplaySize {
    int width;
    int height;
};

// The two display sizes the screens are laid out for.
const DisplaySize DISPLAYS[] = {{1920, 1080}, {1024, 768}};

struct Drawn {
    std::string what;               // path and text
    float left, bottom, right, top; // display pixels
};

// Where the label's text is drawn: its rectangle on the display, narrowed to the text's own
// width and height at its alignment.
Drawn DrawnText(const Text& label) {
    const RectTransform& rect = RectTransform::Of(label.gameObject());
    Canvas* canvas = Canvas::RootCanvasOf(label.gameObject());
    const Camera* camera = canvas ? canvas->EventCamera() : nullptr;
    float left = 0, right = 0, bottom = 0, top = 0;
    bool isFirst = true;
    for (const Vector3& corner : rect.GetWorldCorners()) {
        const Vector2 at = ScreenSpace::WorldToScreenPoint(camera, corner);
        left = isFirst ? at.x : std::min(left, at.x);
        right = isFirst ? at.x : std::max(right, at.x);
        bottom = isFirst ? at.y : std::min(bottom, at.y);
        top = isFirst ? at.y : std::max(top, at.y);
        isFirst = false;
    }
    const float scale = rect.rect().width > 0 ? (right - left) / rect.rect().width : 1;
    const float width = std::min(right - left, label.preferredWidth() * scale);
    const float height = std::min(top - bottom, label.preferredHeight() * scale);
    const int column = static_cast<int>(label.alignment) % 3; // left, centre, right
    const int row = static_cast<int>(label.alignment) / 3;    // upper, middle, lower
    const float x = column == 0 ? left : column == 1 ? (left + right - width) / 2 : right - width;
    const float y = row == 0 ? top - height : row == 1 ? (bottom + top - height) / 2 : bottom;
    return {label.gameObject().Path() + " \"" + label.PlainText() + "\"", x, y, x + width, y + height};
}

// What is wrong with the texts on show under the screen at that display size: two that overlap,
// or one cut by the display's edge; empty when nothing is.
std::vector<std::string> TextLayoutFaults(const GameObject& screen, DisplaySize display) {
    std::vector<Drawn> texts;
    for (Text* label : screen.GetComponentsInChildren<Text>()) {
        if (!label->IsActiveAndEnabled() || label->PlainText().empty() ||
            CanvasGroup::EffectiveAlpha(label->gameObject()) <= 0 || label->color().a <= 0)
            continue;
        texts.push_back(DrawnText(*label));
    }
    std::vector<std::string> faults;
    constexpr float SLACK = 2; // pixels of rounding
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Drawn& a = texts[i];
        // A text wholly off the display is parked there (a banner before it slides in); one that
        // is partly off is cut.
        const bool isParked = a.right <= 0 || a.left >= display.width || a.top <= 0 || a.bottom >= display.height;
        if (!isParked &&
            (a.left < -SLACK || a.bottom < -SLACK || a.right > display.width + SLACK || a.top > display.height + SLACK))
            faults.push_back(a.what + " is cut by the display's edge");
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Drawn& b = texts[j];
            if (std::min(a.right, b.right) - std::max(a.left, b.left) > SLACK &&
                std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > SLACK)
                faults.push_back(a.what + " overlaps " + b.what);
        }
    }
    if (texts.size() < 5)
        faults.push_back("fewer than 5 texts on show");
    return faults;
}

class HudLayoutRideTest : public HudRideTest, public testing::WithParamInterface<std::tuple<GameType, DisplaySize>> {
protected:
    ~HudLayoutRideTest() override { Screen::SetSize(1920, 1080); }
};

TEST_P(HudLayoutRideTest, NoTwoTextsOfTheHudOverlapAndEachLiesOnTheDisplay) {
    const auto [type, display] = GetParam();
    Screen::SetSize(display.width, display.height);
    RideToTheCountDownEnd(type);
    StepFor(3s);
    EXPECT_EQ(TextLayoutFaults(Hud().gameObject(), display), std::vector<std::string>{});
}

std::string LayoutName(const testing::TestParamInfo<std::tuple<GameType, DisplaySize>>& param) {
    const auto& [type, display] = param.param;
    return ToString(type) + "_" + std::to_string(display.width) + "x" + std::to_string(display.height);
}

INSTANTIATE_TEST_SUITE_P(SoloModes, HudLayoutRideTest,
                         testing::Combine(testing::ValuesIn(SOLO_MODES), testing::ValuesIn(DISPLAYS)), LayoutName);

// The race board's rows of other riders show the time gap where the user's row shows the speed.
class RaceBoardLayoutTest : public PromotionRaceTest, public testing::WithParamInterface<DisplaySize> {
protected:
    ~RaceBoardLayoutTest() override { Screen::SetSize(1920, 1080); }
};

TEST_P(RaceBoardLayoutTest, ThePromotionRaceHudShowsNoTwoTextsOverEachOther) {
    const DisplaySize display = GetParam();
    Screen::SetSize(display.width, display.height);
    RaceToTheStart();
    StepFor(5s);
    GameObject* hud = GameObject::Find("GameUI");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(TextLayoutFaults(*hud, display), std::vector<std::string>{});
}

std::string DisplayName(const testing::TestParamInfo<DisplaySize>& param) {
    return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
}

INSTANTIATE_TEST_SUITE_P(Displays, RaceBoardLayoutTest, testing::ValuesIn(DISPLAYS), DisplayName);

} // namespace
