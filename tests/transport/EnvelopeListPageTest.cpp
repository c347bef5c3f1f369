#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "transport/EnvelopeJson.h"
#include "transport/MotionData.h"

namespace {

constexpr int LONG_LIST = 100'000;

std::string EnvelopeOf(const nlohmann::json& data) {
    return nlohmann::json{{"success", true}, {"code", 200}, {"message", "ok"}, {"data", data}}.dump();
}

nlohmann::json Numbers(int count) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(i);
    return list;
}

// A reply read into records keeps the first page of its list, in order, whatever its length.
TEST(EnvelopeListPageTest, ALongListReadIntoRecordsKeepsItsFirstPage) {
    Result<MotionData<std::vector<int>>> read = DecodeMotionData<std::vector<int>>(EnvelopeOf(Numbers(LONG_LIST)));
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read->data.size(), EnvelopeJson::MAX_LIST_RECORDS);
    for (std::size_t i = 0; i < read->data.size(); ++i)
        ASSERT_EQ(read->data[i], static_cast<int>(i));
}

// The page also bounds the lists inside a data object and leaves what is around them alone; a
// short list and a reply read as plain JSON (the configuration tables) stay whole.
TEST(EnvelopeListPageTest, TheParsedReplyHoldsAPageOfEachListItCarries) {
    const std::size_t PAGE = EnvelopeJson::MAX_LIST_RECORDS;
    nlohmann::json records = nlohmann::json::array();
    for (int i = 0; i < LONG_LIST; ++i)
        records.push_back({{"id", i}, {"marks", {1, 2, 3}}});
    struct Case {
        const char* what;
        nlohmann::json data;
        EnvelopeJson::ListBound bound;
        std::size_t kept;
        const char* list; // the member holding the list, or "" for the data array itself
    };
    const Case CASES[] = {
        {"a list of records", records, EnvelopeJson::ListBound::Page, PAGE, ""},
        {"a list in the data object",
         {{"rank", 3}, {"rankList", records}},
         EnvelopeJson::ListBound::Page,
         PAGE,
         "rankList"},
        {"a short list", Numbers(7), EnvelopeJson::ListBound::Page, 7, ""},
        {"a reply read whole", records, EnvelopeJson::ListBound::Whole, LONG_LIST, ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<nlohmann::json> parsed = EnvelopeJson::ParseObject(EnvelopeOf(c.data), c.bound);
        ASSERT_TRUE(parsed) << parsed.error().message;
        const nlohmann::json& data = (*parsed)["data"];
        const nlohmann::json& list = *c.list ? data[c.list] : data;
        ASSERT_EQ(list.size(), c.kept);
        if (list[0].is_object()) {
            EXPECT_EQ(list.back()["id"], c.kept - 1);
            EXPECT_EQ(list.back()["marks"].size(), 3u) << "an element kept is kept whole";
        }
        if (*c.list) {
            EXPECT_EQ(data["rank"], 3);
        }
        EXPECT_EQ((*parsed)["message"], "ok");
    }
}

} // namespace
