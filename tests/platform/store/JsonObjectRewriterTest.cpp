/*
 * Checks the compact rewriting of JSON object text against a full parse followed by JsonWriter,
 * which serves as the reference. One test covers texts that must come out byte for byte like that
 * reference, the other covers texts for which Compact must return no value. Both pass "r" and 0 as
 * the remaining arguments.
 */
#include "platform/store/JsonObjectRewriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DeepJson.h"

#include "platform/store/JsonWriter.h"

namespace {

using Json = nlohmann::ordered_json;

TEST(JsonObjectRewriterTest, WritesAnObjectAsTheJsonWriterWritesItsParsedCopy) {
    const std::string CASES[] = {
        "{}",
        " {\n  \"roleId\": 5 ,\"names\" : [ \"a\", \"b\" ] }\n",
        R"({"e":1E5,"t":1.50,"z":-0,"big":18446744073709551615,"neg":-9223372036854775808,"f":0.1031708})",
        R"({"s":"\/ \u00e9 \u5b8c \ud83d\ude00 \"q\" \\ \b\f\n\r\t \u0001 \u001f","k\u00e9y":true})",
        R"({"datas":[{"rate":80,"speed":8.123456954956055},{"rate":0,"speed":0.0}],"o":{"p":[[],{},null]}})",
        R"({"o":{"r":2},"l":[{"r":3}]})",
        "{\"raw\":\"caf\xc3\xa9\"}",
    };
    for (const std::string& text : CASES) {
        SCOPED_TRACE(text);
        const std::optional<std::string> compact = JsonObjectRewriter::Compact(text, "r", 0);
        ASSERT_TRUE(compact);
        EXPECT_EQ(*compact, JsonWriter::Write(Json::parse(text)));
    }
}

TEST(JsonObjectRewriterTest, LeavesToParsingWhatItCannotWriteAsItCameIn) {
    const std::string TOO_DEEP = "{\"a\":" + DeepJson::Repeat("[", 200) + DeepJson::Repeat("]", 200) + "}";
    // The key passed in refuses a text only at the top level: {"r":5,"b":2} is turned down here,
    // while the nested r in {"o":{"r":2},"l":[{"r":3}]} is accepted above. A repeated key is
    // refused in the outer object and in a nested one.
    const std::string CASES[] = {
        R"({"r":5,"b":2})",
        R"({"b":{"a":1,"a":2}})",
        R"({"a":1,"a":1})",
        "[1,2]",
        "5",
        "\"text\"",
        R"({"a":1} {"b":2})",
        R"({"a":)",
        "not json",
        TOO_DEEP,
        "",
    };
    for (const std::string& text : CASES) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(JsonObjectRewriter::Compact(text, "r", 0));
    }
}

} // namespace
