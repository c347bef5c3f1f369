#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "FigureMaterials.h"
#include "FreeRideTest.h"
#include "server/DataHandler.h"

// The free-ride set-up with the rider's own equipment fetched from the stand-in: clothing 1501
// (the male suit, material 1) and bike 1101.
class EquippedRiderTest : public FreeRideTest {
protected:
    static constexpr std::int64_t CLOTH = 1501;

    void FetchEquipment() {
        bool isAnswered = false;
        bool isFetched = false;
        DataHandler::Instance()->GetEquip(
            [&](bool success) {
                isFetched = success;
                isAnswered = true;
            },
            [&](const std::string&) { isAnswered = true; });
        ASSERT_TRUE(StepUntil([&] { return isAnswered; }, std::chrono::seconds(10)));
        ASSERT_TRUE(isFetched);
        ASSERT_EQ(DataHandler::Instance()->ClothID(), CLOTH);
    }

    static std::vector<std::string> Materials(const RoleSkin* skin) { return FigureMaterials(skin); }
};
