#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/JsonWriter.h"
#include "transport/ContentType.h"
#include "transport/HttpBody.h"

namespace {

using Json = nlohmann::ordered_json;

// How a JSON object body was sent before it was rewritten in one pass: parsed whole, its "r"
// dropped, written compactly, r last.
std::string ParsedForm(const std::string& body, const std::string& r) {
    Json object = Json::parse(body);
    object.erase("r");
    std::string text = JsonWriter::Write(object);
    text.pop_back();
    return text + (object.empty() ? "" : ",") + "\"r\":" + r + "}";
}

TEST(HttpBodyObjectTest, AnObjectBodyIsSentAsItsParsedCopyWithRLast) {
    const std::string CASES[] = {
        "{}",
        " {\n  \"roleId\": 5 ,\"names\" : [ \"a\", \"b\" ] }\n",
        R"({"e":1E5,"t":1.50,"z":-0,"f":0.1031708,"s":"\/ \u00e9 \"q\" \u0001"})",
        R"({"datas":[{"rate":80,"speed":8.123456954956055},{"rate":0,"speed":0.0}],"o":{"r":2}})",
        R"({"r":5,"b":2})",
        R"({"b":{"a":1,"a":2},"c":3})",
    };
    for (const std::string& text : CASES) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HttpBody::BodyWith(text, "POST", ContentType::JSON, "0.5"), ParsedForm(text, "0.5"));
    }
}

} // namespace
