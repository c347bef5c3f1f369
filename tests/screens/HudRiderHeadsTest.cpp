/*
 * Follows rider pictures from download to display: the fixture's constructor starts loading the
 * icons, and Race waits for them, fills a race with four different riders and waits until their
 * pictures are settled. The tests then compare the sprites held by the riders, the board rows and
 * the tags by identity. The user is the exception throughout, since that head comes from the
 * account and not from the rider's own data. Race has to run first in each test, because rows,
 * tags and rider sprites exist only after it.
 */
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HudRaceFixture.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ride/GameRank.h"
#include "screens/ride/GameRankItem.h"
#include "screens/ride/Rider.h"
#include "server/ConfigManager.h"
#include "server/SmallConfigs.h"
#include "support/Standin.h"
#include "transport/HttpUtility.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t CHAMPION_MAP = 5001; // the shipped champion race
constexpr std::int64_t PICTURED = 800001;   // a head picture the server has, and a configured title
constexpr std::int64_t BROKEN = 800002;     // a woman whose picture the server lacks
constexpr std::int64_t UNKNOWN = 800003;    // a man without picture address who is no friend
constexpr std::int32_t KNOWN_TITLE = 2;
constexpr const char* ICONS = "Textures/Configs/Icons";

// Head pictures, titles and sex marks of the riders on the board and their tags, the pictures
// downloaded from a real picture server (the stand-in's configuration pictures).
class HudRiderHeadsTest : public HudRaceFixture {
protected:
    HudRiderHeadsTest() {
        HttpUtility::Initialize();
        // Set before any race starts, so the user's picture also comes from the local server.
        AccountManager::Instance()->current->headIcon = Picture("ad_01.png");
        for (const char* icon : {"manhead", "womanhead", "img_male", "img_female"})
            icons.push_back(ResourceManager::Instance()->LoadIcon(
                icon, [this](std::shared_ptr<const Sprite> sprite, LoadTaskHandle) { loaded += sprite ? 1 : 0; }));
    }

    std::string Picture(const std::string& name) const { return pictures->ResourceRoot() + "/config-images/" + name; }
    GameRole& Add(std::int64_t roleId, const std::string& sex, const std::string& headIcon, std::int32_t title) {
        Messages::SimpleRoomRoleInfo info;
        info.set_roleid(roleId);
        info.set_rolename("rider" + std::to_string(roleId));
        info.set_sex(sex);
        info.set_headicon(headIcon);
        info.set_title(title);
        // The lane is the number of riders already present, wrapped at MAX_LANE, so the first
        // rider gets lane 0.
        GameRole& rider =
            controller->AddUser(info, static_cast<int>(controller->Roles().size()) % GameController::MAX_LANE);
        rider.realDistance = 5000 - 10.0 * static_cast<double>(controller->Roles().size()); // a fixed order
        return rider;
    }
    void Race() {
        // Four is the number of icons requested in the constructor. A failed load is not counted
        // and ends in a timeout here.
        ASSERT_TRUE(StepUntil([&] { return loaded == 4; }, 5s));
        // Title badges arrive on their own, so the race waits for the one that the tests compare.
        ASSERT_TRUE(StepUntil([] { return ConfigManager::TitleBadge(KNOWN_TITLE) != nullptr; }, 5s));
        RideOf(GameType::Champion, CHAMPION_MAP);
        user = &Add(USER_ID, "0", "", 0); // the user's picture comes from the account's profile
        Add(PICTURED, "0", Picture("pilot_3001.png"), KNOWN_TITLE);
        // Title 999 stands for a title without a badge, and sex "1" selects the female head and
        // mark.
        Add(BROKEN, "1", Picture("missing.png"), 999);
        Add(UNKNOWN, "0", "", 0);
        Ready();
        // Real downloads from the loopback server: a real-time bound for a loaded machine.
        ASSERT_TRUE(StepUntil([&] { return RiderOf(PICTURED).fileReady && RiderOf(BROKEN).headIconSpr; }, 20s));
        // The account's picture has its own ready flag, separate from the riders'.
        ASSERT_TRUE(StepUntil([&] { return AccountManager::Instance()->current->IsFileReady(); }, 20s));
        StepFor(2.5s); // the board's refreshes
    }
    GameRole& RiderOf(std::int64_t roleId) {
        for (const Ref<GameRole>& rider : controller->Roles())
            if (rider->roleId == roleId)
                return *rider;
        throw std::runtime_error("no such rider");
    }
    GameRankItem& RowOf(std::int64_t roleId) {
        // Searches the rows on each call, because a row can change its rider at a refresh.
        for (const Ref<GameRankItem>& row : Screen("GameUI")->GetComponentInChildren<GameRank>(true)->Items())
            if (row->roleID == roleId)
                return *row;
        throw std::runtime_error("no row");
    }
    // Gives the sprite from the built-in assets, to compare by identity with what a rider ended up
    // with.
    static std::shared_ptr<const Sprite> BuiltIn(const char* name) {
        return ResourcesLoader::Instance()->FindAsset<Sprite>(ICONS, std::string("Assets/Textures/Configs/Icons/") +
                                                                         name + ".png");
    }

    // Members are initialised before the constructor's body runs, so the server is already there
    // when the body asks for a picture address.
    Standin pictures{{.configRoutes = Standin::ShippedFixtures("config")}};
    std::vector<LoadTaskHandle> icons;
    int loaded = 0;
    GameRole* user = nullptr;
};

TEST_F(HudRiderHeadsTest, EachRiderHasItsDownloadedPictureOrTheBuiltInHeadOfItsSex) {
    Race();
    // Checked first, as two missing assets would make the comparisons below pass on null against
    // null.
    ASSERT_NE(BuiltIn("manhead"), nullptr);
    ASSERT_NE(BuiltIn("womanhead"), nullptr);
    EXPECT_TRUE(RiderOf(PICTURED).fileReady);
    EXPECT_NE(RiderOf(PICTURED).headIconSpr, BuiltIn("manhead"));
    // A failed download leaves fileReady false although a head is shown. That is why Race waits
    // for this rider's headIconSpr and not for the flag.
    EXPECT_FALSE(RiderOf(BROKEN).fileReady) << "tried again at the next load";
    EXPECT_EQ(RiderOf(BROKEN).headIconSpr, BuiltIn("womanhead"));
    EXPECT_EQ(RiderOf(UNKNOWN).headIconSpr, BuiltIn("manhead"));
    EXPECT_EQ(RiderOf(PICTURED).TitleSprite(), ConfigManager::TitleBadge(KNOWN_TITLE));
    EXPECT_EQ(RiderOf(BROKEN).TitleSprite(), nullptr);
}

TEST_F(HudRiderHeadsTest, BoardRowsShowEachRidersHeadTitleAndSexAndTheUsersRowItsOwnLook) {
    Race();
    // Taken after Race, which has waited for the account's picture to be ready.
    const std::shared_ptr<const Sprite> accountHead = AccountManager::Instance()->current->HeadSprite();
    struct Case {
        std::int64_t roleId;
        std::shared_ptr<const Sprite> head;
        std::shared_ptr<const Sprite> title;
        const char* sex;
    };
    // One case for each source of a head: the account, a download, the fallback after a failed
    // download, and the fallback without any address.
    for (const Case& c :
         {Case{USER_ID, accountHead, nullptr, "img_male"},
          Case{PICTURED, RiderOf(PICTURED).headIconSpr, ConfigManager::TitleBadge(KNOWN_TITLE), "img_male"},
          Case{BROKEN, BuiltIn("womanhead"), nullptr, "img_female"},
          Case{UNKNOWN, BuiltIn("manhead"), nullptr, "img_male"}}) {
        SCOPED_TRACE(c.roleId);
        GameRankItem& row = RowOf(c.roleId);
        ASSERT_NE(c.head, nullptr);
        EXPECT_EQ(row.headIcon->sprite(), c.head);
        EXPECT_TRUE(row.headIcon->preserveAspect);
        // Without a title the image is switched off as well as emptied.
        EXPECT_EQ(row.img_title->enabled(), c.title != nullptr);
        EXPECT_EQ(row.img_title->sprite(), c.title);
        EXPECT_EQ(row.sex->sprite(), ResourceManager::Instance()->FindIcon(c.sex));
        const bool isUser = c.roleId == USER_ID;
        EXPECT_EQ(row.background->sprite(), isUser ? row.PlayerSpr : row.NpcSpr);
        // The red channel is enough to tell black from white.
        EXPECT_EQ(row.KM->color().r, isUser ? 0 : 1) << "black on the user's row, white on the others";
    }
    // If both backgrounds were the same sprite, the background check in the loop would prove
    // nothing.
    EXPECT_NE(RowOf(USER_ID).PlayerSpr, RowOf(USER_ID).NpcSpr);
}

TEST_F(HudRiderHeadsTest, TagsShowEveryRidersHeadAndTitleNotOnlyFriends) {
    Race();
    for (Rider* tag : Screen("GameUI")->GetComponentsInChildren<Rider>(true)) {
        GameRole& rider = *tag->Target();
        SCOPED_TRACE(rider.roleId);
        // A tag follows the same rule as a board row: the account's head for the user, the rider's
        // own sprite for the others.
        const std::shared_ptr<const Sprite> expected =
            rider.roleId == USER_ID ? AccountManager::Instance()->current->HeadSprite() : rider.headIconSpr;
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(tag->headIcon->sprite(), expected);
        EXPECT_EQ(tag->title->sprite(), rider.TitleSprite());
    }
}

} // namespace
