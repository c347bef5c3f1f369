/*
 * Hands argument lists to the parser within this process and checks its answer. An exit code means
 * the program should end at once; an empty one means it should run with the options just filled
 * in. Wrong flags must write to the error stream alone, while help writes to the output stream.
 * Each call has its own options and streams, so no case affects the next.
 */
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppOptions.h"

namespace {

struct Parsed {
    // Empty means go on and run. Zero is a real answer, given for help, so presence and value are
    // checked apart.
    std::optional<int> exitCode;
    AppOptions options;
    std::string out;
    std::string err;
};

Parsed Parse(std::vector<std::string> arguments) {
    // The parser expects the program's name first, as in argv. The list is taken by value, so this
    // insertion leaves the caller's table as it was.
    arguments.insert(arguments.begin(), "cyclegame");
    Parsed parsed;
    std::ostringstream out;
    std::ostringstream err;
    parsed.exitCode = ParseCommandLine(arguments, parsed.options, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

TEST(CommandLineTest, EveryWrongFlagEndsWithTheUsageCodeAndAShortMessageNamingIt) {
    struct Case {
        std::vector<std::string> arguments;
        const char* named; // a text the message holds
    };
    // The numbers cover several ways to be wrong: no value, no number, out of range and not
    // finite. A nan compares false with every limit, so a check that merely looks for too small or
    // too large would let it through.
    const Case CASES[] = {
        {{"--max-seconds", "0"}, "--max-seconds"},
        {{"--max-seconds", "-5"}, "--max-seconds"},
        {{"--max-seconds", "soon"}, "--max-seconds"},
        {{"--max-seconds"}, "--max-seconds"},
        // A bound past the clock's count would overflow it and leave the run unbounded.
        {{"--max-seconds", "inf"}, "--max-seconds"},
        {{"--max-seconds", "1e300"}, "--max-seconds"},
        {{"--max-seconds", "nan"}, "--max-seconds"},
        {{"--server-bound-seconds", "1e30"}, "--server-bound-seconds"},
        {{"--server-bound-seconds", "-inf"}, "--server-bound-seconds"},
        {{"--free-space-mb", "1e30"}, "--free-space-mb"},
        {{"--free-space-mb", "inf"}, "--free-space-mb"},
        {{"--free-space-mb", "-3"}, "--free-space-mb"},
        {{"--no-such-flag"}, "--no-such-flag"},
        {{"--log-level", "loud"}, "--log-level"},
        {{"--network", "5g"}, "--network"},
        {{"--free-space-mb", "lots"}, "--free-space-mb"},
        {{"--assets-dir", "/no/such/folder"}, "--assets-dir"},
        {{"--rider", "/no/such/rider.json"}, "--rider"},
        {{"--manifest", "/no/such/manifest.json"}, "--manifest"},
        {{"--fast=maybe"}, "--fast"},
        {{"stray"}, "stray"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.arguments.front());
        Parsed parsed = Parse(c.arguments);
        // Must stop the test here, since reading an empty optional below is undefined.
        ASSERT_TRUE(parsed.exitCode.has_value());
        EXPECT_EQ(*parsed.exitCode, USAGE_EXIT_CODE);
        EXPECT_NE(parsed.err.find(c.named), std::string::npos) << parsed.err;
        // Written out in full, 1e300 has 301 digits, so a message that echoed it that way would
        // break this limit.
        EXPECT_LT(parsed.err.size(), 300u) << "no page of digits: " << parsed.err;
        EXPECT_TRUE(parsed.out.empty()) << parsed.out;
    }
}

TEST(CommandLineTest, HelpEndsWithZeroAndListsTheFlags) {
    Parsed parsed = Parse({"--help"});
    ASSERT_TRUE(parsed.exitCode.has_value());
    EXPECT_EQ(*parsed.exitCode, 0);
    EXPECT_NE(parsed.out.find("--max-seconds"), std::string::npos);
    EXPECT_NE(parsed.out.find("--log-level"), std::string::npos);
}

TEST(CommandLineTest, GoodFlagsRunWithTheirValuesAndTheDefaultLevelIsError) {
    // Zero is allowed for the free space, though it is refused for the run's bound.
    Parsed parsed = Parse({"--max-seconds", "0.5", "--fast", "--network", "none", "--free-space-mb", "0"});
    EXPECT_FALSE(parsed.exitCode.has_value()) << parsed.err;
    EXPECT_DOUBLE_EQ(parsed.options.maxSeconds, 0.5);
    EXPECT_TRUE(parsed.options.isFast);
    EXPECT_EQ(parsed.options.network, "none");
    EXPECT_DOUBLE_EQ(parsed.options.freeSpaceMb, 0);
    EXPECT_DOUBLE_EQ(Parse({"--max-seconds", "1e6"}).options.maxSeconds, 1e6);
    EXPECT_EQ(ParseLogLevel(parsed.options.logLevel), Log::Level::Error);
    EXPECT_EQ(ParseLogLevel(Parse({"--log-level", "warn"}).options.logLevel), Log::Level::Warn);
}

} // namespace
