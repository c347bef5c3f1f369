/*
 * Checks how the JSON of a rider file becomes a rider, whose cadence and heart rate follow
 * profiles over time, and a world of sensors, host settings and faults. Profiles are first
 * evaluated on their own. Scripts are then read from text with Parse or from a file with Load, and
 * both give a Result that holds either the script or an error. Two tables of bad files fix what
 * the error message has to name, and a last file uses many valid members together to show that the
 * strict reading accepts them.
 */
#include <gtest/gtest.h>

#include "sim/SimulatedAndroid.h"
#include "support/TempDir.h"

namespace {

TEST(RiderProfileTest, ConstantRampAndIntervalProfilesGiveTheirValuesOverTime) {
    const sim::Profile constant = sim::Profile::Constant(80);
    const sim::Profile ramp = sim::Profile::Ramp(60, 90, 30);
    const sim::Profile once = sim::Profile::Interval({{70, 60}, {110, 30}}, false);
    const sim::Profile repeating = sim::Profile::Interval({{70, 60}, {110, 30}}, true);
    // The rows point at the profiles above, which therefore have to outlive the table.
    struct Case {
        const sim::Profile* profile;
        double seconds;
        double value;
    };
    // The ramp gives 60 + 30 * 15 / 30 = 75 at 15 s and holds its end values outside 0 to 30 s. A
    // step's end belongs to the next step, so the interval changes to 110 at exactly 60 s. Without
    // repeat the last value stays after 90 s. With repeat the time wraps at 90 s: 155 becomes 65
    // and gives 110, 181 becomes 1 and gives 70.
    const Case CASES[] = {
        {&constant, 0, 80}, {&constant, 1e6, 80}, {&ramp, -1, 60},        {&ramp, 0, 60},
        {&ramp, 15, 75},    {&ramp, 30, 90},      {&ramp, 500, 90},       {&once, 0, 70},
        {&once, 59.9, 70},  {&once, 60, 110},     {&once, 89.9, 110},     {&once, 90, 110},
        {&once, 1000, 110}, {&repeating, 90, 70}, {&repeating, 155, 110}, {&repeating, 181, 70},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.seconds);
        EXPECT_DOUBLE_EQ(c.profile->ValueAt(c.seconds), c.value);
    }
}

TEST(RiderScriptTest, ReadsTheRiderAndTheWorldOfARiderFile) {
    TempDir folder;
    // The two faults are listed with the later one first, so that the order checked at the end can
    // only come from sorting.
    folder.Write("rider.json", R"({
        "taps": [{"at": 3, "path": "Home/Start"}],
        "cadence": {"kind": "ramp", "from": 60, "to": 90, "seconds": 120},
        "heartRate": {"kind": "interval", "repeat": true, "steps": [{"value": 120, "seconds": 60}, {"value": 155, "seconds": 30}]},
        "world": {
            "bluetooth": false,
            "cadenceSensors": [{"name": "ZMBike000009", "address": "C0:00:00:00:00:09", "advert": "FF FF 6B 00", "rssi": -50}],
            "host": {"init": "fail", "accountId": "5550001", "isFtp": true},
            "faults": [{"at": 20, "kind": "bikeSilent"}, {"at": 10, "kind": "sensorDropOut", "address": "C0:00:00:00:00:09"}]
        }
    })");
    Result<sim::RiderScript> script = sim::RiderScript::Load(folder / "rider.json");
    ASSERT_TRUE(script) << script.error().message;
    // Halfway through the ramp of 120 s: 60 + 30 * 60 / 120 = 75.
    EXPECT_DOUBLE_EQ(script->rider.CadenceAt(60), 75);
    // The first step ends at 60 s, so 70 s falls into the second one.
    EXPECT_DOUBLE_EQ(script->rider.HeartRateAt(70), 155);
    EXPECT_FALSE(script->world.isBluetoothOn);
    ASSERT_EQ(script->world.sensors.size(), 1u);
    EXPECT_EQ(script->world.sensors[0].name, "ZMBike000009");
    // The advert's bytes are read as signed values, so FF becomes -1 while 6B stays 0x6B.
    EXPECT_EQ(script->world.sensors[0].advert, std::vector<std::int8_t>({-1, -1, 0x6B, 0}));
    EXPECT_EQ(script->world.host.initAnswer, sim::HostSettings::InitAnswer::Failure);
    EXPECT_EQ(script->world.host.accountId, "5550001");
    EXPECT_TRUE(script->world.host.isFtp);
    ASSERT_EQ(script->world.faults.size(), 2u);
    EXPECT_EQ(script->world.faults[0].kind, "sensorDropOut") << "faults run in time order";
}

TEST(RiderScriptTest, AnEmptyRiderFileGivesTheDefaultWorldAndAStillRider) {
    Result<sim::RiderScript> script = sim::RiderScript::Parse("{}");
    ASSERT_TRUE(script);
    EXPECT_DOUBLE_EQ(script->rider.CadenceAt(10), 0);
    // The default sensors appear when the file lists none. The file above listed one cadence
    // sensor and got just that one.
    EXPECT_EQ(script->world.sensors.size(), 4u);
    EXPECT_TRUE(script->world.host.isInstalled);
}

TEST(RiderScriptTest, RefusesDamagedRiderFilesWithAMessageNamingThePart) {
    struct Case {
        const char* what;
        const char* text;
        const char* mentions;
    };
    // The two rssi rows guard the conversion to a 32-bit number. 2147483648 is one more than the
    // largest such value and would wrap to a negative number if it were simply narrowed, and the
    // longer number does not even fit 64 bits. A step of 0 seconds is refused because an interval
    // needs steps that take time.
    const Case CASES[] = {
        {"not JSON", "{\"cadence\": ", "JSON"},
        {"unknown profile kind", R"({"cadence": {"kind": "sine"}})", "cadence"},
        {"ramp without its end", R"({"heartRate": {"kind": "ramp", "from": 1, "seconds": 3}})", "to"},
        {"interval without steps", R"({"cadence": {"kind": "interval", "steps": []}})", "steps"},
        {"step of no length", R"({"cadence": {"kind": "interval", "steps": [{"value": 1, "seconds": 0}]}})", "seconds"},
        {"sensor without address", R"({"world": {"armBands": [{"name": "x"}]}})", "address"},
        {"advert not hexadecimal", R"({"world": {"cadenceSensors": [{"address": "a", "advert": "XYZ"}]}})",
         "hexadecimal"},
        {"unknown host answer", R"({"world": {"host": {"init": "maybe"}}})", "init"},
        {"unknown fault", R"({"world": {"faults": [{"at": 1, "kind": "meteor"}]}})", "meteor"},
        {"wrong member type", R"({"world": {"bluetooth": "yes"}})", "bluetooth"},
        {"number far outside its member's range",
         R"({"world": {"cadenceSensors": [{"address": "a", "rssi": -555555555555555555555555555555555558}]}})", "rssi"},
        {"whole number just outside its member's range",
         R"({"world": {"cadenceSensors": [{"address": "a", "rssi": 2147483648}]}})", "rssi"},
        {"unknown clock", R"({"cadence": {"kind": "constant", "value": 80, "clock": "lap"}})", "clock"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<sim::RiderScript> script = sim::RiderScript::Parse(c.text);
        // Has to be fatal, because the error read below exists only in a failed result.
        ASSERT_FALSE(script);
        EXPECT_NE(script.error().message.find(c.mentions), std::string::npos) << script.error().message;
    }
    // A file that cannot be opened also comes back as a failed result and not as an exception.
    EXPECT_FALSE(sim::RiderScript::Load("/nonexistent/rider.json"));
}

TEST(RiderScriptTest, RefusesAMisspeltMemberOfARiderFileByName) {
    struct Case {
        const char* what;
        const char* text;
        const char* member;
    };
    // The quotes are part of the expected text, so "second" is not found inside "seconds". A row
    // may hold all the members it needs and still be refused for one extra, as the ramp with
    // "sconds" is. A name that is valid elsewhere does not help either: "steps" belongs to
    // intervals and is refused in a constant profile.
    const Case CASES[] = {
        {"top level", R"({"cadance": {"kind": "constant", "value": 80}})", "\"cadance\""},
        {"constant profile", R"({"cadence": {"kind": "constant", "valeu": 80}})", "\"valeu\""},
        {"ramp profile", R"({"heartRate": {"kind": "ramp", "from": 1, "to": 2, "seconds": 3, "sconds": 4}})",
         "\"sconds\""},
        {"member of another kind", R"({"cadence": {"kind": "constant", "value": 80, "steps": []}})", "\"steps\""},
        {"interval profile",
         R"({"cadence": {"kind": "interval", "steps": [{"value": 1, "seconds": 2}], "repaet": true}})", "\"repaet\""},
        {"interval step", R"({"cadence": {"kind": "interval", "steps": [{"value": 1, "second": 2}]}})", "\"second\""},
        {"world", R"({"world": {"bluetoth": false}})", "\"bluetoth\""},
        {"sensor", R"({"world": {"armBands": [{"address": "A7:00:00:00:00:01", "rsi": -50}]}})", "\"rsi\""},
        {"host", R"({"world": {"host": {"acountId": "5550001"}}})", "\"acountId\""},
        {"fault", R"({"world": {"faults": [{"at": 1, "kind": "bikeSilent", "adress": "x"}]}})", "\"adress\""},
    };
    TempDir folder;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Goes through a file instead of Parse, because the message must name the file as well as
        // the member.
        folder.Write("rider.json", c.text);
        Result<sim::RiderScript> script = sim::RiderScript::Load(folder / "rider.json");
        ASSERT_FALSE(script);
        EXPECT_NE(script.error().message.find(c.member), std::string::npos) << script.error().message;
        EXPECT_NE(script.error().message.find("rider.json"), std::string::npos) << script.error().message;
    }
}

TEST(RiderScriptTest, ReadsEveryMemberItNamesAndLeavesTheTapsToTheApplication) {
    TempDir folder;
    // The counterpart to the misspelt files: a valid name missing from the reader's list of known
    // members would make this load fail. The tap carries a member called "anything" to show that
    // the contents of taps are not checked here.
    folder.Write("rider.json", R"({
        "taps": [{"at": 3, "path": "Home/Start", "anything": true}],
        "cadence": {"kind": "constant", "value": 80},
        "heartRate": {"kind": "interval", "repeat": false, "steps": [{"value": 120, "seconds": 60}]},
        "world": {
            "bluetooth": true, "connectSeconds": 0.5,
            "cadenceSensors": [{"name": "Z", "address": "C0:00:00:00:00:09", "advert": "FF", "rssi": -50,
                                "deviceType": 1, "inRange": true}],
            "armBands": [],
            "host": {"installed": true, "init": "success", "accountId": "1", "isDebug": false, "isFtp": false,
                     "modelName": "M", "machineCode": "C", "deviceUnionId": "U", "statusIntervalSeconds": 2},
            "faults": [{"at": 1, "kind": "sensorDropOut", "address": "C0:00:00:00:00:09"}]
        }
    })");
    Result<sim::RiderScript> script = sim::RiderScript::Load(folder / "rider.json");
    ASSERT_TRUE(script) << script.error().message;
    EXPECT_DOUBLE_EQ(script->rider.CadenceAt(10), 80);
    // Shows that the file's value is stored and not just accepted.
    EXPECT_DOUBLE_EQ(script->world.host.statusIntervalSeconds, 2);
}

} // namespace
