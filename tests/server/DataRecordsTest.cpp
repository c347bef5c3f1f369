/*
 * Checks how match and friend records count time, choose a sort index and take over newer rows,
 * and how date texts become ticks. The record tests run on a manual UTC clock that moves only when
 * a test sets it, so the remaining seconds are exact. A reply's expire is a number of seconds;
 * Calc() for a match and UpdateInfo() for a friend fix it to the current time, after which
 * Expire() and ExpireS() tell what is left.
 */
#include <limits>
#include <optional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/Clocks.h"
#include "platform/store/Json.h"
#include "server/DateTicks.h"
#include "server/FriendRecords.h"
#include "server/MatchRecords.h"
#include "support/ScopedClock.h"

namespace {

constexpr std::int64_t SECOND = Clocks::TICKS_PER_SECOND;

// A UTC clock of the test's own, put back when the test ends.
class DataRecordsTest : public ::testing::Test {
protected:
    // Declared before utcTime, which refers to it: members are destroyed in reverse order, so the
    // scoped clock ends while this one still exists.
    ManualUtcClock utc{Clocks::UNIX_EPOCH_TICKS + 1'700'000'000LL * SECOND};
    ScopedUtcClock utcTime{utc};
};

TEST_F(DataRecordsTest, AMatchCountsDownInWholeSecondsTruncatedTowardZero) {
    Result<ChampionMatch> match = DecodeJson<ChampionMatch>(R"({"id": 3, "gameId": 5001, "expire": 90})");
    ASSERT_TRUE(match);
    match->Calc();
    struct Case {
        double after; // seconds since the fetch
        std::int64_t expire;
    };
    // 61.2 seconds leave 28.8, read as 28. At 90.9 the remainder is -0.9 and still reads 0;
    // rounding down would give -1, which first appears at 91.
    const Case CASES[] = {{0, 90}, {61.2, 28}, {60.9, 29}, {89.1, 0}, {90, 0}, {90.9, 0}, {91, -1}};
    const std::int64_t fetched = utc.NowTicks();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.after);
        utc.Set(fetched + static_cast<std::int64_t>(c.after * SECOND));
        EXPECT_EQ(match->Expire(), c.expire);
    }
}

TEST_F(DataRecordsTest, ARefusalReadsAsSuchWhileAWholeSecondOfTheBlockIsLeft) {
    FriendData friendData;
    friendData.id = 10002;
    friendData.state = FriendData::STATE_RACING;
    friendData.OnRefusePK();
    const std::int64_t refused = utc.NowTicks();
    struct Case {
        double after;
        const char* state;
        std::int64_t index;
    };
    // The block lasts 300 seconds and its whole seconds left serve as the index. After 298.5
    // seconds 1.5 remain, giving 1; after 299.1 only 0.9 remains, which truncates to 0, so the
    // friend reads as idle with index -500.
    const Case CASES[] = {{0, FriendData::STATE_REFUSED, 300},
                          {298.5, FriendData::STATE_REFUSED, 1},
                          {299, FriendData::STATE_REFUSED, 1},
                          {299.1, FriendData::STATE_IDLE, -500},
                          {400, FriendData::STATE_IDLE, -500}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.after);
        utc.Set(refused + static_cast<std::int64_t>(c.after * SECOND));
        EXPECT_EQ(friendData.State(), c.state);
        EXPECT_EQ(friendData.Index(), c.index);
    }
    EXPECT_EQ(friendData.state, FriendData::STATE_REFUSED) << "the stored text never changes";
}

TEST_F(DataRecordsTest, FriendsSortByTheirStateAndOthersByRoleId) {
    struct Case {
        const char* state;
        std::int64_t index;
    };
    // A state text without an index of its own falls back to the role id, here 10009.
    const Case CASES[] = {{FriendData::STATE_IDLE, -500},
                          {FriendData::STATE_FREE_RIDE, -450},
                          {FriendData::STATE_RACING, 700},
                          {FriendData::STATE_COURSE, 800},
                          {"离线", 10009}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.state);
        FriendData friendData;
        friendData.userId = 10009;
        friendData.state = c.state;
        EXPECT_EQ(friendData.Index(), c.index);
    }
}

TEST_F(DataRecordsTest, AFriendRowUpdatesOnlyTheEntryOfTheSameId) {
    // RoleID() gives 7 for both records, but their id fields are 0 and 7. UpdateInfo goes by id,
    // so the row is ignored despite the equal role.
    Result<FriendData> cached = DecodeJson<FriendData>(R"({"id": 0, "userId": 7, "userName": "A", "likeNum": 1})");
    Result<FriendData> row =
        DecodeJson<FriendData>(R"({"id": 7, "userId": 7, "userName": "B", "likeNum": 9, "state": "比赛中"})");
    ASSERT_TRUE(cached && row);
    EXPECT_EQ(cached->RoleID(), row->RoleID()) << "both read role 7";
    cached->UpdateInfo(*row);
    EXPECT_EQ(cached->userName, "A");
    EXPECT_EQ(cached->likeNum, 1);

    Result<FriendData> same = DecodeJson<FriendData>(
        R"({"id": 0, "userId": 7, "userName": "C", "likeNum": 4, "isNew": 1, "expire": 30, "state": "已拒绝"})");
    ASSERT_TRUE(same);
    cached->UpdateInfo(*same);
    EXPECT_EQ(cached->userName, "C");
    EXPECT_EQ(cached->Hot(), 4);
    EXPECT_TRUE(cached->NewFriend());
    EXPECT_EQ(cached->ExpireS(), 30) << "the row's expire counts seconds from now";
}

TEST_F(DataRecordsTest, AnExpireOfAnySizeSaturatesOrRefusesTheRecord) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    const std::int64_t now = utc.NowTicks();
    struct Case {
        const char* expire;                  // as the reply spells it
        std::optional<std::int64_t> seconds; // Expire() once cached; none: the record is refused
    };
    // Seconds too large for ticks hold the deadline at MAX, leaving (MAX - now) / SECOND. At the
    // negative end the time left is itself held at MIN, so now plays no part in the expected
    // value. 18446744073709551615 fits only an unsigned 64-bit integer and is refused, as are
    // fractions, exponents and quoted numbers.
    const Case CASES[] = {
        {"90", 90},
        {"-1", -1},
        {"9223372036854775807", (MAX - now) / SECOND},
        {"922337203685477581", (MAX - now) / SECOND}, // just past what fits in ticks
        {"-9223372036854775808", MIN / SECOND},
        {"-922337203685477581", MIN / SECOND},
        {"18446744073709551615", std::nullopt},
        {"99999999999999999999999999999999", std::nullopt},
        {"-99999999999999999999999999999999", std::nullopt},
        {"1e30", std::nullopt},
        {"-1e300", std::nullopt},
        {"1.5", std::nullopt},
        {"\"90\"", std::nullopt},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.expire);
        Result<ChampionMatch> match = DecodeJson<ChampionMatch>(fmt::format(R"({{"id": 3, "expire": {}}})", c.expire));
        ASSERT_EQ(static_cast<bool>(match), c.seconds.has_value());
        Result<FriendData> row = DecodeJson<FriendData>(
            fmt::format(R"({{"id": 7, "state": "{}", "expire": {}}})", FriendData::STATE_REFUSED, c.expire));
        ASSERT_EQ(static_cast<bool>(row), c.seconds.has_value());
        if (!c.seconds)
            continue;
        match->Calc();
        EXPECT_EQ(match->Expire(), *c.seconds);
        // A fresh entry with the row's id, so UpdateInfo accepts the row and no earlier case
        // affects the result.
        FriendData cached;
        cached.id = 7;
        cached.UpdateInfo(*row);
        EXPECT_EQ(cached.ExpireS(), *c.seconds);
        EXPECT_EQ(cached.State(), *c.seconds > 0 ? FriendData::STATE_REFUSED : FriendData::STATE_IDLE);
    }
}

TEST(DateTicksTest, ReadsOrdinaryDateTextsAndRefusesOthers) {
    const std::int64_t noon = (Clocks::UNIX_EPOCH_TICKS / SECOND + 1'714'564'800LL) * SECOND; // 2024-05-01 12:00 UTC
    struct Case {
        const char* text;
        std::optional<std::int64_t> ticks;
    };
    // Either separator, a one-digit month and missing seconds are accepted; a date alone means
    // midnight, 12 hours before noon. Four of the oversized fields lie 2^32 above a plausible
    // value: 4294967301 would wrap to month 5 and 4294967308 to hour 12, so a narrowed number
    // would pass as a valid date. Seven fraction digits reach the last tick of a second, while
    // thirteen are refused.
    const Case CASES[] = {
        {"2024-05-01 12:00:00", noon},
        {"2024/5/1 12:00", noon},
        {"2024-05-01T12:00:00.25", noon + SECOND / 4},
        {"2024-05-01", noon - 12 * 3600 * SECOND},
        {"0001-01-01 00:00:00", 0},
        {"2024-02-30 12:00:00", std::nullopt},
        {"2024-05-01 24:00:00", std::nullopt},
        {"12:00:00", std::nullopt},
        {"", std::nullopt},
        {"not a date", std::nullopt},
        {"4294969320-05-01", std::nullopt}, // 2024 once cut to 32 bits
        {"2024-4294967301-01", std::nullopt},
        {"2024-05-4294967297", std::nullopt},
        {"99999999999999999999-05-01", std::nullopt},
        {"2024-05-01 4294967308:00:00", std::nullopt},
        {"2024-05-01 12:00:00.9999999999999", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"9999-12-31 23:59:59.9999999", (Clocks::UNIX_EPOCH_TICKS / SECOND + 253'402'300'799LL) * SECOND + 9'999'999},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateTicks::Parse(c.text), c.ticks);
    }
}

} // namespace
