/*
 * Pins down how JsonText parses, checks and compacts text. Parse gives either a value or an error
 * whose message starts with the caller's name for the text, and the tests match the start of those
 * messages. Check and Parse are run on the same inputs so that their verdicts and messages cannot
 * drift apart, and compacted text is parsed again to show that it holds the same value.
 */
#include "platform/store/JsonText.h"

#include <gtest/gtest.h>

#include "support/DeepJson.h"

namespace {

TEST(JsonTextTest, RefusesNestingPastTheLimitBeforeBuildingAValue) {
    for (const DeepJsonCase& c : DeepJson::TooDeep(JsonText::MAX_DEPTH)) {
        SCOPED_TRACE(c.what);
        // The object around the sample adds one more level, so deep nesting is refused inside a
        // member as well. ParseOrdered below gets the sample alone and has to refuse it too.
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
    // MAX_DEPTH brackets open at once must still be read, while the refused list in the last test
    // uses MAX_DEPTH + 1, so the two together fix the limit to the exact level.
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
    // The marker is put in an open string, in a bare token, before trailing text, at the very
    // start and ahead of a raw control character. The library's own parse errors quote the text
    // last read, so passing them on unchanged would fail the search below.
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

TEST(JsonTextTest, CompactTextHoldsTheSameValueAndCheckJudgesAsParseDoes) {
    struct Case {
        const char* what;
        std::string text;
        std::string compact;
        bool isObject;
    };
    const Case CASES[] = {
        {"pretty object", "{\n  \"a\": [1, 2.5, -3e2],\r\n\t\"b\": {\"c\" : null, \"d\": true}\n}\n",
         R"({"a":[1,2.5,-3e2],"b":{"c":null,"d":true}})", true},
        {"spaces, quotes and escapes inside texts",
         R"({ "t": "a b\t \" c \\", "u": "\\", "v" : "\u00e9 \n" , "w": " { [ " })",
         R"({"t":"a b\t \" c \\","u":"\\","v":"\u00e9 \n","w":" { [ "})", true},
        {"a byte order mark", "\xEF\xBB\xBF  {\"a\": 1}", "\xEF\xBB\xBF{\"a\":1}", true},
        {"an array", " [ {\"a\": 1} , 2 ] ", R"([{"a":1},2])", false},
        {"a scalar", "  \"{ text }\"  ", R"("{ text }")", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<nlohmann::json> parsed = JsonText::Parse(c.text, "the sample");
        ASSERT_TRUE(parsed) << parsed.error().message;
        EXPECT_TRUE(JsonText::Check(c.text, "the sample"));
        EXPECT_EQ(JsonText::IsObjectText(c.text), c.isObject);
        const std::string compact = JsonText::Compact(c.text);
        EXPECT_EQ(compact, c.compact);
        EXPECT_EQ(nlohmann::json::parse(compact), *parsed);
    }

    // Empty and blank texts are errors rather than null, and so is a second value after a complete
    // one.
    const std::string REFUSED[] = {"",
                                   "  ",
                                   R"({"a": 1,})",
                                   R"({"a": "open)",
                                   "[1 2]",
                                   R"({"a": 1} {"b": 2})",
                                   DeepJson::Repeat("[", JsonText::MAX_DEPTH + 1)};
    for (const std::string& text : REFUSED) {
        SCOPED_TRACE(text);
        Result<void> checked = JsonText::Check(text, "the sample");
        Result<nlohmann::json> parsed = JsonText::Parse(text, "the sample");
        ASSERT_FALSE(checked);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(checked.error().message, parsed.error().message);
    }
}

} // namespace
