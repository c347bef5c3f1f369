/*
 * Checks how FaultSwitch::Parse turns a text of the form path=kind, with an optional :value and
 * @times, into a path, a fault and a repeat, and how it refuses a malformed one. Both tests walk a
 * table: accepted texts are compared field by field, refused ones by fragments of their error
 * message.
 */
#include <string>

#include <gtest/gtest.h>

#include "standin/FaultSwitch.h"

namespace {

using standin::FaultKind;
using standin::FaultSwitch;

TEST(FaultSwitchTest, ReadsEachKindWithItsValueAndHowOftenItHits) {
    // Fields that a kind does not use hold 0. For example "stall:20000@2" gives a stall of 20000
    // ms and times 2, while a text without "@" gives times 0, just like "@always".
    struct Case {
        const char* text;
        const char* path;
        FaultKind kind;
        int status;
        int stallMs;
        int times; // 0: every request
    };
    const Case CASES[] = {
        {"/api/role/login=status:503", "/api/role/login", FaultKind::Status, 503, 0, 0},
        {"/api/dynamic/list=stall:20000@2", "/api/dynamic/list", FaultKind::Stall, 0, 20000, 2},
        {"/appVersion/getServer=drop@1", "/appVersion/getServer", FaultKind::Drop, 0, 0, 1},
        {"/api/rank=truncate@always", "/api/rank", FaultKind::Truncate, 0, 0, 0},
        {"/3.2.2wexo/AssetBundles/Android/md5.json=garbage", "/3.2.2wexo/AssetBundles/Android/md5.json",
         FaultKind::Garbage, 0, 0, 0},
        {"/api/datas/courseDataSettlement=silence:30000", "/api/datas/courseDataSettlement", FaultKind::Silence, 0,
         30000, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        const standin::Outcome<FaultSwitch> parsed = FaultSwitch::Parse(c.text);
        ASSERT_TRUE(parsed) << parsed.Error();
        EXPECT_EQ(parsed->path, c.path);
        EXPECT_EQ(parsed->fault.kind, c.kind);
        // The status is compared only for Status faults, as the 0 in the other rows is just a
        // filler. The stall is compared for every row and must be 0 where the kind has none.
        if (c.kind == FaultKind::Status) {
            EXPECT_EQ(parsed->fault.status, c.status);
        }
        EXPECT_EQ(parsed->fault.stall.count(), c.stallMs);
        EXPECT_EQ(parsed->repeat.times, c.times);
    }
}

TEST(FaultSwitchTest, RefusesAWrongSwitchSayingWhatIsWrong) {
    struct Case {
        const char* text;
        const char* said; // a text the refusal holds
    };
    // An empty path gets the same message as one without a leading slash. The twenty-digit stall
    // does not fit in 64 bits and must be refused like any value out of range, not wrap around; an
    // empty count after "@" is refused like 0.
    const Case CASES[] = {
        {"/api/rank", "no \"=\""},
        {"api/rank=drop", "starts with \"/\""},
        {"=drop", "starts with \"/\""},
        {"/api/rank=explode", "unknown kind \"explode\""},
        {"/api/rank=status", "status needs :CODE"},
        {"/api/rank=status:5000", "status code from 100 to 599"},
        {"/api/rank=status:abc", "not \"abc\""},
        {"/api/rank=stall:-1", "milliseconds from 0 to 30000"},
        {"/api/rank=stall:99999999999999999999", "milliseconds from 0 to 30000"},
        {"/api/rank=silence", "silence needs :MS"},
        {"/api/rank=drop:5", "drop takes no value"},
        {"/api/rank=drop@0", "times is a count"},
        {"/api/rank=drop@never", "not \"never\""},
        {"/api/rank=drop@", "times is a count"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        const standin::Outcome<FaultSwitch> parsed = FaultSwitch::Parse(c.text);
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.Error().find(c.said), std::string::npos) << parsed.Error();
        // The message must also quote the whole switch, so that a user who passes several can tell
        // which one is wrong.
        EXPECT_NE(parsed.Error().find(c.text), std::string::npos) << "names the switch: " << parsed.Error();
    }
}

} // namespace
