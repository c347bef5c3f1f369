#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "RaceTest.h"
#include "ResultRideTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ride/ResultRankItem.h"
#include "standin/RoomBots.h"

// Room races ridden to their result screens: the rider in the stand-in's room with its bots, the
// result read back as the rider sees it and compared with what the room's race engine decided.
class RoomRaceResultTest : public ResultRideTest<RaceTest> {
public:
    static constexpr std::int64_t FIRST_BOT = 900001;
    static constexpr std::int32_t CITY = 310000; // "上海"

protected:
    RoomRaceResultTest() {
        RoleInfo& role = *AccountManager::Instance()->current;
        role.regionCity = CITY;
        role.userName = "骑手";
        ServeRole();
    }
    using RaceTest::StartRide;

    struct Row {
        std::string name;
        std::string place; // "medal" for places 1 to 3
        std::string time;
        bool isMarked = false; // the still-riding or never-started mark
    };

    std::vector<Row> RankRows(const std::string& screen) {
        std::vector<Row> rows;
        GameObject* content = UiHarness::Find(*Screen(screen), "panel/ranking/content");
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
            ResultRankItem& item = *content->GetChild(i).GetComponent<ResultRankItem>();
            const bool hasMedal = item.rankingImage->gameObject().activeSelf();
            rows.push_back({item.nametex->text(), hasMedal ? "medal" : item.rankingText->text(), item.timertex->text(),
                            item.promoteImage->gameObject().activeSelf()});
        }
        return rows;
    }

    // The name a rider of the room carries in the ride: the bots' from the room, the user's own.
    std::string NameOf(std::int64_t roleId) {
        for (const Ref<GameRole>& rider : Controller().Roles())
            if (rider && rider->roleId == roleId)
                return rider->roleName;
        return "?";
    }

    std::vector<standin::RoomRace::Standing> ByPlace(const std::string& roomId) {
        std::vector<standin::RoomRace::Standing> standings = raceEngine->Standings(roomId);
        std::sort(standings.begin(), standings.end(), [](const auto& a, const auto& b) { return a.rankNo < b.rankNo; });
        return standings;
    }

    // Steps until the result screen of that name is open and has been shown for a frame.
    bool RaceUntilResult(const std::string& name) {
        return RaceUntil([&] { return Screen(name) != nullptr && Traced("hud result screen: " + name); },
                         std::chrono::seconds(20)) &&
               (RaceStep(), true);
    }

    // The reward pop-up shows over the result; the rider taps through its rewards (its own
    // wait counts real time, which this fixture does not move).
    void TapThroughTheRewards() {
        for (int i = 0; i < 10 && Screen("RewardUI"); ++i) {
            ASSERT_TRUE(Tap("RewardUI", "panel/btn_back"));
            RaceStep();
        }
        ASSERT_TRUE(RaceUntil([&] { return Screen("RewardUI") == nullptr; }, std::chrono::seconds(5)));
    }

    // A label's text with its rich-text styling, which TextOf leaves out.
    std::string RawText(const std::string& screen, const std::string& path) {
        GameObject* found = UiHarness::Find(*Screen(screen), path);
        Text* label = found ? found->GetComponent<Text>() : nullptr;
        return label ? label->text() : std::string("(no label)");
    }

    // Of the whole seconds the room's time holds (a float would round 49.9999 up).
    static std::string MinutesSeconds(double seconds) {
        const long whole = static_cast<long>(seconds);
        return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
    }
    static std::string HoursMinutesSeconds(double seconds) {
        const long whole = static_cast<long>(seconds);
        return fmt::format("{:02}:{:02}:{:02}", whole / 3600, whole % 3600 / 60, whole % 60);
    }
};
