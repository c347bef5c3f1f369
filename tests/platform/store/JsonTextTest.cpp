#include "platform/store/JsonText.h"

#include <gtest/gtest.h>

#include "support/DeepJson.h"

namespace {

TEST(JsonTextTest, RefusesNestingPastTheLimitBeforeBuildingAValue) {
    for (const DeepJsonCase& c : DeepJson::TooDeep(JsonText::MAX_DEPTH)) {
        SCOPED_TRACE(c.what);
        Result<nlohmann::json> parsed = JsonText::Parse(R"({"data":)" + c.value + "}", "the sample");
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().kind, Error::Kind::BadData);
        EXPECT_TRUE(parsed.error().message.starts_with("the sample nests deeper than 128 levels"))
            << parsed.error().message;
        EXPECT_FALSE(JsonText::ParseOrdered(c.value, "the sample"));
    }
}

TEST(JsonTextTest, ReadsNestingUpToTheLimitAndBracketsInsideStrings) {
    std::vector<DeepJsonCase> cases = DeepJson::BracketsInStrings();
    cases.push_back({"exactly at the limit",
                     DeepJson::Repeat("[", JsonText::MAX_DEPTH) + DeepJson::Repeat("]", JsonText::MAX_DEPTH)});
    for (const DeepJsonCase& c : cases) {
        SCOPED_TRACE(c.what);
        Result<nlohmann::json> parsed = JsonText::Parse(c.value, "the sample");
        ASSERT_TRUE(parsed) << parsed.error().message;
        EXPECT_EQ(*parsed, nlohmann::json::parse(c.value));
    }
}

TEST(JsonTextTest, ANonJsonTextIsRefusedWithoutQuotingIt) {
    const std::string MARKER = "13812345678";
    const std::string CASES[] = {
        R"({"phone": ")" + MARKER, R"({"phone": )" + MARKER + "x}",       R"({"phone": ")" + MARKER + R"("} trailing)",
        MARKER + "-not-json",      R"({"token": ")" + MARKER + "\x01\"}",
    };
    for (const std::string& text : CASES) {
        SCOPED_TRACE(text);
        Result<nlohmann::json> parsed = JsonText::Parse(text, "the reply");
        ASSERT_FALSE(parsed);
        EXPECT_TRUE(parsed.error().message.starts_with("the reply is not JSON: syntax error at byte "))
            << parsed.error().message;
        EXPECT_EQ(parsed.error().message.find(MARKER), std::string::npos) << parsed.error().message;
    }
}

} // namespace
