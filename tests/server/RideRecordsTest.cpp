/*
 * Tests how ride and ranking records are decoded, computed and encoded without a server. Values
 * derived from a record, such as total distance and worn items, are checked apart from those read
 * from the reply.
 */
#include "server/RideRecords.h"

#include <gtest/gtest.h>

#include "platform/store/Json.h"
#include "server/MatchRecords.h"

namespace {

TEST(RideRecordsTest, RecordedRidersSumTheirSpeedsAndSplitTheirEquipment) {
    Result<NPCData> rider = DecodeJson<NPCData>(R"({
        "id": "9", "roleId": "77", "equipments": ",1203,,2208,5,6", "userName": "Lin",
        "totalDistance": 999,
        "datas": [{"rhythm": "80", "speed": 5.5, "timer": 1}, {"speed": 6.25, "timer": 2}]
    })");
    ASSERT_TRUE(rider);
    EXPECT_EQ(rider->totalDistance, 0) << "never read from the reply";
    // The total stays 0 until this call, which adds the sample speeds: 5.5 and 6.25 give 11.75.
    rider->Calc();
    EXPECT_FLOAT_EQ(rider->totalDistance, 11.75f);
    EXPECT_EQ(rider->ClothId(), 1203) << "empty pieces are skipped";
    EXPECT_EQ(rider->BikeId(), 2208);
}

TEST(RideRecordsTest, EquipmentTextsWithoutNumbersGiveZero) {
    struct Case {
        const char* equipments;
        std::int64_t cloth;
        std::int64_t bike;
    };
    // A piece that is no number still holds its place, so x,5 gives cloth 0 and bike 5. The last
    // bike id doesn't fit in 32 bits and must come through whole.
    const Case CASES[] = {{"", 0, 0}, {"12", 12, 0}, {"x,5", 0, 5}, {",,,", 0, 0}, {"3,99999999999", 3, 99999999999}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.equipments);
        NPCData rider;
        rider.equipments = c.equipments;
        EXPECT_EQ(rider.ClothId(), c.cloth);
        EXPECT_EQ(rider.BikeId(), c.bike);
    }
}

TEST(RideRecordsTest, SamplesAreWrittenWithTheirFieldsInUploadOrder) {
    PointData sample{82, 7.5f, 12, 180, 131, 9};
    // Whole floats keep a fraction, 12.0, while integer members are written without one.
    EXPECT_EQ(EncodeJson(sample), R"({"rate":82,"speed":7.5,"timer":12.0,"watt":180.0,"heartRate":131,"drag":9})");
}

TEST(RideRecordsTest, AWrongTypedMemberFailsTheDecodeInsteadOfCrashing) {
    EXPECT_FALSE(DecodeJson<ChampionRank>(R"({"rank": "first"})"));
    // Missing members are no error, unlike wrongly typed ones: the entry has no rank and reads 0.
    Result<ChampionRank> partial = DecodeJson<ChampionRank>(R"({"rank": 4, "rankList": [{"roleName": "Ada"}]})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->rankList.at(0).UserName(), "Ada");
    EXPECT_EQ(partial->rankList.at(0).Rank(), 0);
}

} // namespace
