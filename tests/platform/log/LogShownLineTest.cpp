/*
 * Text that comes from outside is logged and read back as formatted output, to show that it cannot
 * break or forge a log line. The fixture points the global log at an in-memory sink, each case
 * logs one warning, and the last formatted line is compared with the escaped form. The destructor
 * configures the log anew, so later tests do not write to this sink.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "platform/log/Log.h"

namespace {

// What a person reads on standard error, through the sink the command line sets up.
class LogShownLineTest : public ::testing::Test {
protected:
    LogShownLineTest() { Log::Configure(Log::Level::Info, shown); }
    ~LogShownLineTest() override { Log::Configure(Log::Level::Error); }

    std::vector<std::string> Lines() const { return shown->last_formatted(); }

    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> shown = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10);
};

TEST_F(LogShownLineTest, ATextFromOutsideStaysOneLineWithItsControlBytesShown) {
    struct Case {
        std::string sent;
        std::string shown;
    };
    // Control bytes turn into \x and two hex digits, while a typed backslash with an n and UTF-8
    // text stay as they are. The second text needs its length of 10, since it begins with a zero
    // byte that would otherwise end it.
    const Case CASES[] = {
        {"no\n12:00:00.000 E forged", "no\\x0a12:00:00.000 E forged"},
        {std::string("\0\x1b[31mred\r", 10), "\\x00\\x1b[31mred\\x0d"},
        {"tab\tand del\x7f", "tab\\x09and del\\x7f"},
        {"晨风 \\n", "晨风 \\n"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.shown);
        Log::Warn("server said: {}", c.sent);
        const std::vector<std::string> lines = Lines();
        ASSERT_FALSE(lines.empty());
        const std::string& line = lines.back();
        EXPECT_NE(line.find(" W server said: " + c.shown), std::string::npos) << line;
        // The sink's own line end is the only one.
        EXPECT_EQ(line.find_first_of(std::string("\r\n\0\x1b", 4)), line.size() - 1) << line;
    }
}

} // namespace
