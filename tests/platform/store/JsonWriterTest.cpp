/*
 * Checks the text JsonWriter gives for numbers and for other values. A float put into a JSON value
 * is widened to double, so the tests look at whether the short text of the original float comes
 * back. Values without fractions are compared with the library's own dump, and a last test parses
 * written floats back.
 */
#include "platform/store/JsonWriter.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(JsonWriterTest, WritesEachFractionInTheShortestTextOfTheNumberHeld) {
    struct Case {
        const char* what;
        nlohmann::ordered_json value;
        const char* text;
    };
    // 0.6666663f is held as a double with a much longer decimal form, yet must be written as
    // 0.6666663. The double 0.1 equals no float, so it takes the double's own shortest text.
    const Case CASES[] = {
        {"a float whose double form is 17 digits long", 0.6666663f, "0.6666663"},
        {"two thirds as a float", 2.0f / 3, "0.6666667"},
        {"a double that is no float keeps its own shortest text", 0.1, "0.1"},
        {"a double the JSON writer lengthens", 0.1031708, "0.1031708"},
        {"two thirds as a double", 2.0 / 3, "0.6666666666666666"},
        {"a whole float stays a fraction", 250.0f, "250.0"},
        {"a tiny float", 1.5e-7f, "1.5e-07"},
        {"a double past the float range", 1e300, "1e+300"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "null"},
        {"integers as they are", -42, "-42"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JsonWriter::Write(c.value), c.text);
    }
}

TEST(JsonWriterTest, WritesEverythingButFractionsAsTheJsonWriterDoes) {
    nlohmann::ordered_json value = {{"z", "quote \" and \\ and \n"},
                                    {"a", {1, true, nullptr, "x"}},
                                    {"nested", {{"b", {{"c", nlohmann::ordered_json::array()}}}, {"d", {}}}},
                                    {"bad", std::string("\xff", 1)}};
    EXPECT_EQ(JsonWriter::Write(value), value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    // Converting to nlohmann::json sorts the keys, so the writer is tried on both the ordered and
    // the sorted type.
    const nlohmann::json sorted = value;
    EXPECT_EQ(JsonWriter::Write(sorted), sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

TEST(JsonWriterTest, EveryFloatReadsBackAsTheSameFloat) {
    for (const float held : {0.6666663f, 1.0f / 3, 187.3f, 0.1f, 3.4028235e38f, 1e-45f, -7.25f}) {
        SCOPED_TRACE(held);
        const std::string text = JsonWriter::Write(nlohmann::json(held));
        EXPECT_EQ(nlohmann::json::parse(text).get<float>(), held) << text;
        // Written as a double, 1.0f / 3 would be 0.3333333432674408, 18 characters long, and break
        // this bound.
        EXPECT_LE(text.size(), 15u) << text;
    }
}

} // namespace
