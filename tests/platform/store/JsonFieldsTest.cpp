/*
 * Checks the reader that fills a record's members from JSON under one of two policies. Lenient
 * reading keeps the default of a wrong member, logs one line and still succeeds; strict reading
 * stops with an error and logs nothing. Both take an absent or null member as "keep the default".
 * A scope object supplies the prefix of the messages and counts the problems met while it lives.
 * The sample record nests two others, one that uses this reader and one that uses nlohmann's
 * macro, so failures thrown inside the library's conversion are covered too.
 */
#include "platform/store/JsonFields.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/Json.h"
#include "support/LogCapture.h"

namespace {

// A record nested by member, read with the policy of the record around it.
template<FieldPolicy POLICY> struct Lap {
    std::int32_t seconds = 0;

    JSON_READ_FIELDS(Lap, seconds)
    friend void from_json(const nlohmann::json& json, Lap& lap) { ThrowIfFailed(ReadFields(json, lap, POLICY), json); }
};

// A record of nlohmann's own macro, which throws on a member of the wrong type.
struct Plain {
    std::int32_t id = 0;

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Plain, id)
};

template<FieldPolicy POLICY> struct Sample {
    bool isOn = false;
    // Defaults such as 5, 1.5 and "none" differ from zero and empty, so a kept default can be told
    // from a value that was reset.
    std::int32_t count = 5;
    double speed = 1.5;
    std::string name = "none";
    std::vector<std::int32_t> laps;
    Lap<POLICY> best;
    Plain plain;

    JSON_READ_FIELDS(Sample, isOn, count, speed, name, laps, best, plain)
};

using Values =
    std::tuple<bool, std::int32_t, double, std::string, std::vector<std::int32_t>, std::int32_t, std::int32_t>;

template<FieldPolicy POLICY> Values ValuesOf(const Sample<POLICY>& sample) {
    return {sample.isOn, sample.count, sample.speed, sample.name, sample.laps, sample.best.seconds, sample.plain.id};
}

const Values DEFAULTS{false, 5, 1.5, "none", {}, 0, 0};
const char* const RIGHT_TYPES =
    R"({"isOn": true, "count": 12, "speed": 3, "name": "Lake", "laps": [61, 58], "best": {"seconds": 58},
        "plain": {"id": 4}})";
const Values RIGHT_VALUES{true, 12, 3.0, "Lake", {61, 58}, 58, 4};

TEST(JsonFieldsTest, LenientKeepsTheDefaultOfAWrongMemberAndLogsScopeAndMemberOnly) {
    struct Case {
        const char* what;
        const char* json;
        Values expected;
        // Matched as a part of the logged line, so it may leave out the end.
        const char* line; // the one line logged, or none
    };
    const Case CASES[] = {
        {"absent", "{}", DEFAULTS, nullptr},
        {"null", R"({"isOn": null, "count": null, "name": null, "laps": null, "best": null})", DEFAULTS, nullptr},
        {"right types", RIGHT_TYPES, RIGHT_VALUES, nullptr},
        {"a text for a number",
         R"({"count": "secret-twelve", "name": "Lake"})",
         {false, 5, 1.5, "Lake", {}, 0, 0},
         "table 3: Sample.count is string where an integer belongs; the default is kept"},
        {"a number for a text", R"({"name": 7})", DEFAULTS,
         "table 3: Sample.name is number 7 where a text belongs; the default is kept"},
        {"a number beyond the field", R"({"count": 4294967296})", DEFAULTS,
         "table 3: Sample.count is number 4294967296 where an integer belongs; the default is kept"},
        {"a whole number with a fraction", R"({"count": 3.0})", {false, 3, 1.5, "none", {}, 0, 0}, nullptr},
        {"a nested record with a wrong member",
         R"({"best": {"seconds": "secret-long"}, "count": 2})",
         {false, 2, 1.5, "none", {}, 0, 0},
         "table 3: Lap.seconds is string where an integer belongs"},
        {"a nested record that is no object", R"({"best": [58]})", DEFAULTS,
         "table 3: Sample.best is array where an object belongs; the default is kept"},
        {"a record that refuses its value", R"({"plain": {"id": "secret-four"}})", DEFAULTS,
         "table 3: Sample.plain is of the wrong shape; the default is kept"},
        {"a list with a wrong entry",
         R"({"laps": [61, "secret-x", 58]})",
         {false, 5, 1.5, "none", {61, 58}, 0, 0},
         "table 3: Sample.laps[1] is string where an integer belongs; the entry is left out"},
        {"a list that is no list", R"({"laps": {"first": 61}})", DEFAULTS,
         "table 3: Sample.laps is object where a list belongs; the default is kept"},
        {"no object at all", R"(["secret"])", DEFAULTS,
         "table 3: Sample is array where an object belongs; the default is kept"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        FieldScope scope("table 3");
        Sample<FieldPolicy::Lenient> sample;
        // Succeeds in every case, even where the JSON is no object; only the log and the count
        // tell of the problem.
        EXPECT_TRUE(ReadFields(nlohmann::json::parse(c.json), sample, FieldPolicy::Lenient));
        EXPECT_EQ(ValuesOf(sample), c.expected);
        // The scope also counts problems met inside nested records.
        EXPECT_EQ(scope.Problems(), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_EQ(log.CountContaining(c.line), 1);
        }
        // Every wrong text in the cases contains this word, so a single leaked value would show.
        // Numbers, unlike texts, may appear in the log.
        EXPECT_EQ(log.CountContaining("secret"), 0) << "a text is never logged";
    }
}

struct Reading {
    float watts = 2.5F;

    JSON_READ_FIELDS(Reading, watts)
};

TEST(JsonFieldsTest, AFloatingMemberBeyondItsTypeKeepsItsDefault) {
    struct Case {
        const char* json;
        float expected;
        bool logged;
    };
    const Case CASES[] = {
        {R"({"watts": 3.0e38})", 3.0e38F, false}, {R"({"watts": -250})", -250.0F, false},
        {R"({"watts": 1e39})", 2.5F, true},       {R"({"watts": -1e39})", 2.5F, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        FieldScope scope("ride 1");
        Reading reading;
        EXPECT_TRUE(ReadFields(nlohmann::json::parse(c.json), reading, FieldPolicy::Lenient));
        EXPECT_EQ(reading.watts, c.expected);
        EXPECT_EQ(scope.Problems(), c.logged ? 1 : 0);
        EXPECT_EQ(log.CountContaining("ride 1: Reading.watts is number"), c.logged ? 1 : 0);
    }
}

TEST(JsonFieldsTest, StrictFailsTheRecordWithAnErrorNamingScopeAndMember) {
    struct Case {
        const char* what;
        const char* json;
        const char* error; // the error's text, or none when the record is read
        Values expected;   // when read
    };
    const Case CASES[] = {
        {"absent", "{}", nullptr, DEFAULTS},
        {"null", R"({"isOn": null, "count": null, "name": null, "laps": null, "best": null})", nullptr, DEFAULTS},
        {"right types", RIGHT_TYPES, nullptr, RIGHT_VALUES},
        {"a text for a number",
         R"({"count": "secret-twelve"})",
         "reply: Sample.count is string where an integer belongs",
         {}},
        {"a truth value for a number",
         R"({"count": true})",
         "reply: Sample.count is boolean where an integer belongs",
         {}},
        {"a number beyond the field",
         R"({"count": 4294967296})",
         "reply: Sample.count is number where an integer belongs",
         {}},
        {"a whole number with a fraction",
         R"({"count": 3.0})",
         "reply: Sample.count is number where an integer belongs",
         {}},
        {"a nested record with a wrong member",
         R"({"best": {"seconds": "secret-long"}})",
         "reply: Sample.best is of the wrong shape: [json.exception.type_error.302] reply: Lap.seconds is string where "
         "an "
         "integer belongs",
         {}},
        {"a nested record that is no object",
         R"({"best": 58})",
         "reply: Sample.best is number where an object belongs",
         {}},
        {"a list with a wrong entry",
         R"({"laps": [61, "secret-x"]})",
         "reply: Sample.laps[1] is string where an integer belongs",
         {}},
        {"a list that is no list", R"({"laps": "61,58"})", "reply: Sample.laps is string where a list belongs", {}},
        {"no object at all", "5", "reply: Sample is number where an object belongs", {}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        FieldScope scope("reply");
        Sample<FieldPolicy::Strict> sample;
        Result<void> read = ReadFields(nlohmann::json::parse(c.json), sample, FieldPolicy::Strict);
        // After a failure only the error is checked; what the sample's members then hold is not
        // part of this test.
        if (c.error) {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().message, c.error);
            EXPECT_EQ(read.error().kind, Error::Kind::BadData);
        } else {
            ASSERT_TRUE(read) << read.error().message;
            EXPECT_EQ(ValuesOf(sample), c.expected);
        }
        EXPECT_TRUE(log.Lines().empty()) << "strict reading never logs";
    }
}

TEST(JsonFieldsTest, ACaughtLibraryErrorNamesTheMemberAndTheRecordsReason) {
    Sample<FieldPolicy::Strict> sample;
    Result<void> read = ReadFields(nlohmann::json::parse(R"({"plain": {"id": "four"}})"), sample, FieldPolicy::Strict);
    ASSERT_FALSE(read);
    // There is no scope here, so the text starts with the record's name. Only the beginning is
    // compared, because the rest is the library's own wording.
    EXPECT_TRUE(read.error().message.starts_with("Sample.plain is of the wrong shape: [json.exception.type_error.302]"))
        << read.error().message;
}

TEST(JsonFieldsTest, AWholeValueIsReadLikeAMemberOfThatName) {
    LogCapture log;
    std::vector<Lap<FieldPolicy::Lenient>> laps;
    EXPECT_TRUE(JsonFields::ReadValue(nlohmann::json::parse(R"([{"seconds": 61}, 7, {"seconds": 58}])"), laps, "laps",
                                      FieldPolicy::Lenient));
    // The entry 7 is left out, so the third entry of the JSON becomes the second of the list.
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[1].seconds, 58);
    EXPECT_EQ(log.CountContaining("laps[1] is number 7 where an object belongs; the entry is left out"), 1);

    std::vector<std::int32_t> counts{1};
    // This makes a JSON text holding "1,2"; it is not parsed into a list.
    Result<void> read = JsonFields::ReadValue(nlohmann::json("1,2"), counts, "counts", FieldPolicy::Strict);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "counts is string where a list belongs");
    // The failed read must leave the earlier content of the list untouched.
    EXPECT_EQ(counts, std::vector<std::int32_t>{1});
}

// A record read inside nlohmann's conversion hands its failure out as nlohmann's exception,
// which the decoder turns back into a failed result.
struct Upload {
    std::int32_t rate = 0;
    float speed = 0;

    JSON_ORDERED_RECORD(Upload, rate, speed)
};

TEST(JsonFieldsTest, AStrictRecordFailsItsDecodeAndKeepsItsDefaultsForNull) {
    Result<Upload> upload = DecodeJson<Upload>(R"({"rate": null, "speed": 7.5})");
    // A null rate is no failure even for a strict record; it keeps its default of 0.
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->rate, 0);
    EXPECT_FLOAT_EQ(upload->speed, 7.5f);
    Result<Upload> wrong = DecodeJson<Upload>(R"({"rate": "82"})");
    ASSERT_FALSE(wrong);
    // Searched for inside the message, since the decoder may put words of its own around the
    // record's reason.
    EXPECT_NE(wrong.error().message.find("Upload.rate is string where an integer belongs"), std::string::npos)
        << wrong.error().message;
}

} // namespace
