/*
 * Holds JsonStreamWriter to the bytes that JsonWriter gives for the same value. The first test
 * feeds it through a recursive helper that opens a container, walks its members and closes it, all
 * on one writer that fills one string. The second builds an object from a head and a list of items
 * and compares it with the whole object written at once.
 */
#include "platform/store/JsonStreamWriter.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/store/JsonWriter.h"

namespace {

using Json = nlohmann::ordered_json;

// Writes a value event by event, descending into its containers, as a streaming caller does.
void WriteInPieces(JsonStreamWriter& writer, const Json& value) {
    if (value.is_object()) {
        writer.BeginObject();
        for (const auto& [key, member] : value.items()) {
            writer.Key(key);
            WriteInPieces(writer, member);
        }
        writer.EndObject();
    } else if (value.is_array()) {
        writer.BeginArray();
        for (const Json& item : value)
            WriteInPieces(writer, item);
        writer.EndArray();
    } else {
        writer.Value(value);
    }
}

TEST(JsonStreamWriterTest, WritesAValueInPiecesAsTheJsonWriterWritesItWhole) {
    const Json CASES[] = {
        Json::object(),
        Json::array(),
        Json::parse(R"({"a":{},"b":[],"c":[[],{}],"d":[{"e":[1,2,{"f":null}]}]})"),
        Json::parse(R"({"speed":8.123456954956055,"rate":-0,"big":18446744073709551615,"e":1E5,"t":1.50})"),
        Json::parse(R"({"comment":"\"S+\" \\ \u00e9 \u5b8c\u6210 \n\t\u0001","wexoUid":""})"),
        Json::parse(R"([true,false,null,"x",0.1,-7])"),
        Json{{"invalid", std::string("bad \xff byte")}},
    };
    for (const Json& value : CASES) {
        // dump throws on invalid UTF-8 by default, so the replace handler is needed to trace the
        // case with the \xff byte.
        SCOPED_TRACE(value.dump(-1, ' ', false, Json::error_handler_t::replace));
        std::string text;
        JsonStreamWriter writer(text);
        WriteInPieces(writer, value);
        EXPECT_EQ(text, JsonWriter::Write(value));
    }
}

struct WriterSample {
    int rate = 0;
    float speed = 0;
};
// nlohmann finds this by argument-dependent lookup, which is what lets a vector of samples be
// assigned to a JSON member.
void to_json(Json& json, const WriterSample& sample) { json = Json{{"rate", sample.rate}, {"speed", sample.speed}}; }

TEST(JsonStreamWriterTest, WritesTheArrayMemberFromItsItemsInTheObjectsOrder) {
    const std::vector<WriterSample> samples = {{80, 8.1f}, {81, 7.3f}, {0, 0}};
    struct Case {
        const char* what;
        std::vector<WriterSample> items;
    };
    const Case CASES[] = {{"three items", samples}, {"no items", {}}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The empty datas array holds the member's place: ordered_json keeps insertion order and
        // assigning to an existing key does not move it, so both texts run first, datas, last.
        Json head = {{"first", 1}, {"datas", Json::array()}, {"last", "x"}};
        Json whole = head;
        whole["datas"] = c.items;
        EXPECT_EQ(JsonStreamWriter::ObjectWithArray(head, "datas", c.items, 8), JsonWriter::Write(whole));
    }
}

} // namespace
