#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FreeRideTest.h"
#include "ride/GradeGame.h"
#include "ride/GradeNPC.h"
#include "server/PathConfig.h"
#include "standin/PromotionRoutes.h"

// A promotion race on the free-ride fixture: level 2 of the shipped ladder (places 1 to 4 of the
// stand-in's grade map promote) on route 106, which carries its shipped path clip over a shortened
// length; the stand-in serves the route's recorded riders and judges the uploaded place.
class PromotionRaceTest : public FreeRideTest {
protected:
    static constexpr std::int64_t LEVEL = 2;
    static constexpr std::int64_t GRADE_ROUTE = 106;
    static constexpr float GRADE_ROUTE_METRES = 400; // the race is 100 m shorter than its route
    static constexpr float RACE_METRES = GRADE_ROUTE_METRES - 100;

    explicit PromotionRaceTest(float routeMetres = GRADE_ROUTE_METRES) {
        Configs::PathConfig& route = Route(GRADE_ROUTE);
        route.distance = routeMetres;
        route.clip = ShippedClip(route.pathData);
        const standin::Outcome<standin::Done> served =
            standin::PromotionRoutes::Register(server.Server(), Standin::ShippedFixtures("config"));
        EXPECT_TRUE(served) << (served ? "" : served.Error());
    }

    // From home into the race, stepped to the start of riding; the race fetches its riders.
    void RaceToTheStart() {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        ASSERT_TRUE(Ride(GameType::Grade, LEVEL, 0));
        ASSERT_TRUE(StepUntil([&] { return Controller().isPlaying(); }, std::chrono::seconds(10)));
        // The list comes over a real socket, so it may answer after the start.
        ASSERT_TRUE(StepUntil([&] { return Race().IsRecordedJoined(); }, std::chrono::seconds(10)));
    }

    // Steps until the race ended (finish or leave) and its upload was answered.
    bool RaceEnds() {
        return StepUntil([&] { return Race().Rank() != GradeGame::LEFT_RANK && !Race().IsUploading(); },
                         std::chrono::seconds(120));
    }

    static GradeGame& Race() { return *dynamic_cast<GradeGame*>(Controller().game()); }

    static std::vector<GradeNPC*> Drivers() {
        std::vector<GradeNPC*> drivers;
        for (const Ref<GameRole>& rider : Controller().Roles())
            if (rider)
                if (auto* driver = rider->gameObject().GetComponent<GradeNPC>())
                    drivers.push_back(driver);
        return drivers;
    }

    // The stored results of promotion races.
    std::vector<nlohmann::ordered_json> RaceUploads() {
        std::vector<nlohmann::ordered_json> races;
        for (nlohmann::ordered_json& upload : Uploads())
            if (upload.value("model", 0) == standin::PromotionRoutes::GRADE_MODEL)
                races.push_back(std::move(upload));
        return races;
    }

    std::int64_t BestLevel() {
        const standin::Outcome<std::int64_t> best = standin::PromotionRoutes::BestLevel(server.Server(), ROLE_ID);
        return best ? *best : 0;
    }
};
