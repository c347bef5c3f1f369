#pragma once

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "../ride/PromotionRaceTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "standin/Envelopes.h"
#include "standin/RiderRecords.h"
#include "support/UiHarness.h"

// The match screens as the rider meets them: the promotion-race fixture (scene flow over the real
// templates of assets/, the stand-in's rider data, grade map, recorded riders and ride results over
// real sockets, the simulated partner bike) with the hub's match records fetched from the stand-in.
class MatchScreensTest : public PromotionRaceTest {
protected:
    static constexpr std::chrono::seconds WAIT{30};
    static constexpr std::int64_t SHARED = 0; // the stand-in keeps the server's matches under role 0

    MatchScreensTest() {
        AccountManager::Instance()->current->eventLevel = std::to_string(LEVEL);
        // The hub fetches the role again after a race's upload; the data fixtures carry no role record.
        server->GameApi().Add("GET", "/role", [](const standin::ApiRequest&) {
            return standin::MotionData::Ok({{"userId", ROLE_ID},
                                            {"userName", "骑手"},
                                            {"sex", "0"},
                                            {"weight", "72kg"},
                                            {"eventLevel", std::to_string(LEVEL)}});
        });
        FetchMatches();
    }

    void FetchMatches() {
        int answers = 0;
        DataHandler& hub = *DataHandler::Instance();
        hub.RefresGradeMap([&](const ::GradeMatch*) { ++answers; }, [&](const std::string&) { ++answers; });
        hub.RefreshChampionMatch([&](const ::ChampionMatch*) { ++answers; }, [&](const std::string&) { ++answers; });
        hub.RefreshFriendMatch([&](const ::ChampionMatch*) { ++answers; }, [&](const std::string&) { ++answers; });
        ASSERT_TRUE(StepUntil([&] { return answers == 3; }, WAIT));
    }

    // Stores a match of the server ("champion", "friend") with that many seconds left and has the
    // hub fetch the matches again.
    void StoreMatch(const std::string& kind, std::int64_t secondsLeft) {
        nlohmann::ordered_json match = {
            {"id", 31},       {"gameId", 5001},        {"expire", secondsLeft}, {"mapDesc", ""},  {"mapDistance", ""},
            {"mapLevel", ""}, {"mapName", "冠军赛场"}, {"mapTime", 1800.0},     {"routeId", 107}, {"courseId", ""}};
        ASSERT_TRUE(standin::RiderRecords(server->Data()).Put(kind, SHARED, match));
        FetchMatches();
    }

    // From home through the competition entry into the hub.
    void OpenHub() {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Step(); // the home screen wires its entries when first shown
        ASSERT_TRUE(Tap("HomeUI", "bottomUI/competition"));
        ASSERT_TRUE(StepUntil([&] { return Screen("MatchUI") && !Screen("HomeUI"); }, WAIT));
        Step();
    }

    bool IsInteractable(const std::string& screen, const std::string& path) {
        GameObject* open = Screen(screen);
        GameObject* node = open ? UiHarness::Find(*open, path) : nullptr;
        Button* button = node ? node->GetComponent<Button>() : nullptr;
        return button && button->IsInteractable();
    }

    std::shared_ptr<const Sprite> SpriteOf(const std::string& screen, const std::string& path) {
        GameObject* open = Screen(screen);
        GameObject* node = open ? UiHarness::Find(*open, path) : nullptr;
        Image* image = node ? node->GetComponent<Image>() : nullptr;
        return image ? image->sprite() : nullptr;
    }
};
