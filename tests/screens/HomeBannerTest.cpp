/*
 * Stores an advert list, either the fixture or a failure, opens the home screen and compares its
 * carousel with what the configuration holds. The list has to be stored and a frame stepped before
 * home opens, so that the adverts and their pictures are there when the carousel is built.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/home/HomeUI.h"
#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"
#include "server/SmallConfigs.h"
#include "sim/SimulatedAndroid.h"
#include "support/ScreenTest.h"
#include "ui/Banner.h"
#include "ui/BannerAd.h"

namespace {

struct AdvertCase {
    const char* what;
    bool isListed; // false: the advert list failed
    // The count expected in three places: the configuration, the carousel's items and its dots.
    std::size_t adverts;
};

class HomeBannerTest : public ScreenTest, public testing::WithParamInterface<AdvertCase> {
protected:
    // The restart notice goes out and gets one frame while the simulated Android still exists;
    // only then is it released, ahead of the base fixture.
    ~HomeBannerTest() override {
        RestartNotice().Raise();
        Step();
        android.reset();
    }
    std::unique_ptr<sim::SimulatedAndroid> android = std::make_unique<sim::SimulatedAndroid>();
};

TEST_P(HomeBannerTest, TheCarouselHasOneDotPerAdvertAndItsPageShowsTheAdvertsPicture) {
    const AdvertCase& c = GetParam();
    ConfigManager& configs = ConfigManager::Initialize();
    configs.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
    // A failure goes in by the same call as a success and must still leave one advert, so the
    // carousel is not empty in either case.
    configs.StoreAds(c.isListed
                         ? Result<std::string>(Envelope(WithRoot(ReadConfigFixture("ads.json"), "http://127.0.0.1:9")))
                         : Result<std::string>(Error::Failed("no route")));
    Step(); // the pictures answer in the next frame
    // Stops the test on a wrong count; both cases expect at least one advert, which the front()
    // calls below rely on.
    ASSERT_EQ(configs.Ads().size(), c.adverts);

    GameObject* screen = Open("LobbyUI", "HomeUI", 0);
    ASSERT_NE(screen, nullptr);
    Step();
    HomeUI* home = screen->GetComponent<HomeUI>();
    ASSERT_TRUE(home && home->banner) << "the home template has no carousel";
    const Banner& banner = *home->banner;
    EXPECT_EQ(banner.items().size(), c.adverts);
    EXPECT_EQ(banner.dotBar->ChildCount(), c.adverts);
    ASSERT_FALSE(banner.content->gameObject().Children().empty());
    const BannerAd* page = banner.content->gameObject().Children().front()->GetComponent<BannerAd>();
    ASSERT_TRUE(page && page->graphic);
    // Checked first because two null sprites would compare equal and the next line would pass
    // without a picture.
    ASSERT_NE(configs.Ads().front()->Sprite(), nullptr);
    EXPECT_EQ(page->graphic->sprite(), configs.Ads().front()->Sprite()) << "the first advert's picture";
}

INSTANTIATE_TEST_SUITE_P(Adverts, HomeBannerTest,
                         testing::Values(AdvertCase{"the shipped adverts", true, 3},
                                         AdvertCase{"a failed list gives the built-in advert", false, 1}));

} // namespace
