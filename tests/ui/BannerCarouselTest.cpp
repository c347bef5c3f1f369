/*
 * Runs a banner carousel on the test engine and checks its automatic slides, the jumps made by
 * tapping dots, and when it accepts taps. Items go in through InitBanner and are shown by two page
 * objects: at rest both show the current item, and during a slide they show two neighbours. The
 * fixture records the start of every slide from a static Banner event, so most tests clear
 * `slides`, wait for a slide or a cursor value, and then compare pages, marked dot and times.
 */
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "TestScreens.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/Banner.h"
#include "ui/BannerDot.h"
#include "ui/BannerItem.h"

namespace {

using namespace std::chrono_literals;

// A page of the test carousel: it shows its item, a text.
class TextPage final : public BannerItem {
public:
    Ref<Text> label;
    int clicks = 0;

    void onClick() override { ++clicks; }
    void UpdateView(const std::any& data) override {
        // The pointer form of any_cast gives null for an empty value or another type, so such data
        // leaves the label as it is instead of throwing.
        if (const auto* text = std::any_cast<std::string>(&data); text && label)
            label->SetText(*text);
    }
    void BindFields(ViewBinder& binder) override {
        BannerItem::BindFields(binder);
        binder.Bind("label", label);
    }
};

class BannerCarouselTest : public UiScreenTest {
protected:
    // The script is registered by name before a test opens BannerScreen, whose pages carry it.
    BannerCarouselTest() { ScriptRegistry::Register<TextPage>("TextPage"); }

    // The step after InitBanner lets the banner settle, so callers can read its pages and dots
    // straight away.
    Banner& OpenBanner(std::vector<std::string> items) {
        GameObject* screen = Open("TestUI", "BannerScreen");
        EXPECT_NE(screen, nullptr);
        Banner& banner = *screen->FindChild("Banner")->GetComponent<Banner>();
        banner.InitBanner(items);
        Step();
        return banner;
    }

    // Texts in child order, which is left to right on the strip.
    static std::vector<std::string> Pages(const Banner& banner) {
        std::vector<std::string> shown;
        for (GameObject* page : banner.content->gameObject().Children())
            shown.push_back(UiHarness::TextOf(*page, "label"));
        return shown;
    }

    // Gives the marked dot's own Index, or -1 when no dot is marked; a second marked dot fails the
    // test.
    static int MarkedDot(const Banner& banner) {
        int marked = -1;
        for (GameObject* dot : banner.dotBar->Children())
            if (UiHarness::IsShown(*dot, "mark")) {
                EXPECT_EQ(marked, -1) << "two dots marked";
                marked = dot->GetComponent<BannerDot>()->Index;
            }
        return marked;
    }

    struct Slide {
        int cursor;
        int offset;
        float at; // Unscaled seconds.
    };
    std::vector<Slide> slides;
    // The event is shared by all banners, so with two open the records of both mix in `slides`.
    // The subscription is declared after the vector and is therefore destroyed before it.
    Subscription listening = Banner::onCursorChangeBegin.Subscribe(
        [this](const Banner&, int cursor, const std::vector<std::any>&, int offset) {
            slides.push_back({cursor, offset, Time::unscaledTime()});
        });
};

TEST_F(BannerCarouselTest, SlidesOnItsOwnEveryThreeSecondsAndComesBackToTheFirstItem) {
    Banner& banner = OpenBanner({"A", "B", "C"});
    EXPECT_EQ(Pages(banner), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(MarkedDot(banner), 0);
    EXPECT_EQ(banner.dotBar->ChildCount(), 3u);
    slides.clear();

    ASSERT_TRUE(StepUntil([&] { return !slides.empty(); }, 5s));
    // Mid-slide the current and the next item stand side by side and the strip moves left.
    Step(15);
    EXPECT_EQ(Pages(banner), (std::vector<std::string>{"A", "B"}));
    // A position strictly between 0 and -800 shows that the slide has begun and not yet ended.
    float x = banner.content->anchoredPosition().x;
    EXPECT_LT(x, 0);
    EXPECT_GT(x, -800);
    ASSERT_TRUE(StepUntil([&] { return banner.cursor() == 1; }, 2s));
    EXPECT_EQ(Pages(banner), (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(MarkedDot(banner), 1);

    // The cursor goes from 1 to 2 and wraps to 0, which makes three slides in all: A to B, B to C
    // and C to A.
    ASSERT_TRUE(StepUntil([&] { return banner.cursor() == 0; }, 10s));
    EXPECT_EQ(slides.size(), 3u);
    EXPECT_EQ(MarkedDot(banner), 0);
    EXPECT_EQ(Pages(banner), (std::vector<std::string>{"A", "A"}));
    for (std::size_t i = 1; i < slides.size(); ++i)
        EXPECT_NEAR(slides[i].at - slides[i - 1].at, 3, 0.1);
}

TEST_F(BannerCarouselTest, TappingADotSlidesThereOneSecondApartAndBack) {
    Banner& banner = OpenBanner({"A", "B", "C"});
    slides.clear();
    GameObject& third = banner.dotBar->GetChild(2);
    ASSERT_TRUE(UiHarness::Tap(third, ""));
    // From item 0 to item 2 the banner passes through item 1, so two slides start, at cursors 0
    // and 1. They are one second apart, not the three of the automatic run.
    ASSERT_TRUE(StepUntil([&] { return banner.cursor() == 2; }, 5s));
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0].cursor, 0);
    EXPECT_EQ(slides[1].cursor, 1);
    EXPECT_EQ(slides[0].offset, 0);
    EXPECT_NEAR(slides[1].at - slides[0].at, 1, 0.1);
    EXPECT_EQ(MarkedDot(banner), 2);

    // Back to the first: two backward slides, each showing the previous item beside the current.
    slides.clear();
    ASSERT_TRUE(UiHarness::Tap(banner.dotBar->GetChild(0), ""));
    Step(10);
    // The cursor is still 2 here and the offset is -1, so the left page shows item 1, "B", and the
    // right one "C". A forward slide has offset 0 and starts with the current item on the left.
    EXPECT_EQ(Pages(banner), (std::vector<std::string>{"B", "C"}));
    ASSERT_TRUE(StepUntil([&] { return banner.cursor() == 0; }, 5s));
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0].offset, -1);
    EXPECT_EQ(slides[1].offset, -1);
    EXPECT_EQ(MarkedDot(banner), 0);
}

TEST_F(BannerCarouselTest, APageCanBeTappedOnlyWhileTheCarouselRests) {
    Banner& banner = OpenBanner({"A", "B"});
    GameObject& page = banner.content->gameObject().GetChild(0);
    EXPECT_TRUE(UiHarness::Tap(page, ""));
    EXPECT_EQ(page.GetComponent<TextPage>()->clicks, 1);
    slides.clear();
    // Waits for the next automatic slide to begin; from then on neither the page nor a dot takes a
    // tap.
    ASSERT_TRUE(StepUntil([&] { return !slides.empty(); }, 5s));
    EXPECT_FALSE(UiHarness::CanTap(page, ""));
    EXPECT_FALSE(UiHarness::CanTap(banner.dotBar->GetChild(0), ""));
}

TEST_F(BannerCarouselTest, AnEmptyBannerShowsEmptyPagesAndNoDotsAndKeepsRunning) {
    Banner& banner = OpenBanner({});
    EXPECT_EQ(banner.dotBar->ChildCount(), 0u);
    // Long enough for three automatic intervals, so moving on with no items is covered too; the
    // cursor must stay at 0.
    StepFor(10s);
    EXPECT_EQ(Pages(banner), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(banner.cursor(), 0);
}

TEST_F(BannerCarouselTest, TwoBannersEachShowOnlyTheirOwnItems) {
    Banner& first = OpenBanner({"A", "B", "C"});
    // Puts the banners half an interval apart. The first slides at about 3 seconds and the second
    // at about 4.5, so there is a moment when the first rests on "B" while the second still shows
    // "X".
    StepFor(1.5s);
    Banner& second = OpenBanner({"X", "Y"});
    ASSERT_NE(&first, &second);
    slides.clear();
    ASSERT_TRUE(StepUntil([&] { return first.cursor() == 1; }, 5s));
    EXPECT_EQ(Pages(first), (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(Pages(second), (std::vector<std::string>{"X", "X"}));
    EXPECT_EQ(MarkedDot(second), 0);
    ASSERT_TRUE(StepUntil([&] { return second.cursor() == 1; }, 5s));
    EXPECT_EQ(Pages(second), (std::vector<std::string>{"Y", "Y"}));
    EXPECT_EQ(Pages(first), (std::vector<std::string>{"B", "B"}));
}

} // namespace
