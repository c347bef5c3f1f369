#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/DataHubTest.h"
#include "transport/EnvelopeJson.h"

namespace {

// Far more entries than any list screen shows; each a record of one member, so that the reply
// stays within the client's reply size cap and only the count matters.
constexpr int LONG_LIST = 100'000;

class DataHandlerLongListTest : public DataHubTest {};

// Whatever length of list the servers send, the hub holds a page of its records; the list
// screens show them through recycled rows.
TEST_F(DataHandlerLongListTest, ListsOfAHundredThousandEntriesHoldAPageOfRecords) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (int i = 1; i <= LONG_LIST; ++i)
        entries.push_back({{"userId", i}}); // friends are told apart by it
    struct Case {
        const char* what;
        const char* method;
        const char* path;
        nlohmann::ordered_json data;
        // Asks for the list; calls done with the number of records held.
        std::function<void(DataHandler&, std::function<void(std::size_t)>)> fetch;
    };
    const Case CASES[] = {
        {"friends", "GET", "/friend/list", entries,
         [](DataHandler& asked, std::function<void(std::size_t)> done) {
             asked.GetFriendList([&asked, done](bool) { done(asked.FriendList().size()); }, {});
         }},
        {"leaderboard", "POST", "/rank", entries,
         [](DataHandler& asked, std::function<void(std::size_t)> done) {
             asked.GetRankData(1, 1, [done](const std::vector<RankData>* rows) { done(rows ? rows->size() : 0); }, {});
         }},
        {"race leaderboard",
         "POST",
         "/game/winRank",
         {{"rank", 1}, {"rankList", entries}},
         [](DataHandler& asked, std::function<void(std::size_t)> done) {
             asked.GetChampionRank(RankType::CHAMPION_TODAY, 1,
                                   [done](const ChampionRank* rank) { done(rank ? rank->rankList.size() : 0); }, {});
         }},
        {"feed", "GET", "/dynamic/list", entries,
         [](DataHandler& asked, std::function<void(std::size_t)> done) {
             asked.GetFriendMomentList(
                 [done](bool, const std::vector<FriendMomentData>* moments) { done(moments ? moments->size() : 0); },
                 {});
         }},
        {"comments", "POST", "/barrage/list", entries,
         [](DataHandler& asked, std::function<void(std::size_t)> done) {
             asked.GetBullets(1, 0, 60, [done](bool, const std::vector<BulletData>* bullets) {
                 done(bullets ? bullets->size() : 0);
             });
         }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Serve(c.method, c.path, c.data);
        std::optional<std::size_t> held;
        c.fetch(*hub, [&held](std::size_t count) { held = count; });
        ASSERT_TRUE(PumpUntil([&] { return held.has_value(); }, WAIT_BOUND));
        EXPECT_EQ(*held, EnvelopeJson::MAX_LIST_RECORDS);
    }
}

} // namespace
