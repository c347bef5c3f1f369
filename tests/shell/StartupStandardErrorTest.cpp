#include <string>

#include <gtest/gtest.h>

#include "AppRunTest.h"

namespace {

using StartupStandardErrorTest = AppRunTest;

TEST_F(StartupStandardErrorTest, AGoodColdStartShowsAHandfulOfLinesAndNoWarnings) {
    ASSERT_EQ(Run(server->BaseUrl()), 0) << AllShown();
    EXPECT_LE(Shown().size(), 5u) << AllShown();
    EXPECT_FALSE(IsShown("File Miss")) << "a cold start misses every bundle; that is no news to a person";
    EXPECT_FALSE(IsShown("FreeSpace"));
    EXPECT_FALSE(IsShown("ClassNotFoundException"));
}

TEST_F(StartupStandardErrorTest, ARunThatEndsOnTheHomeScreenEndsWithoutMissingClasses) {
    // The run stays on the home screen until its bound, so the screens' last calls come at its end.
    // The bound leaves a loaded machine's sanitizer build time to reach home first.
    ASSERT_EQ(Run(server->BaseUrl(), {"--max-seconds", "20"}), 3) << AllShown();
    ASSERT_TRUE(IsTraced("screen opened: LobbyUI/HomeUI"));
    EXPECT_FALSE(IsShown("ClassNotFoundException")) << AllShown();
    EXPECT_LE(Shown().size(), 5u) << AllShown();
}

TEST_F(StartupStandardErrorTest, AVersionServerThatCannotBeUsedShowsItsCause) {
    struct Case {
        const char* what;
        std::string versionServer;
        const char* cause;
    };
    const Case CASES[] = {
        {"nothing listens", "http://127.0.0.1:1", "Couldn't connect"},
        {"a host that does not resolve", "http://no-such-host.invalid", "Could not resolve host"},
        {"a wrong path", server->BaseUrl() + "/nothing", "HTTP 404"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.versionServer), 2);
        EXPECT_TRUE(IsShown(c.cause)) << AllShown();
        EXPECT_TRUE(IsShown("start-up stopped: ")) << AllShown();
        EXPECT_LE(Shown().size(), 5u) << AllShown();
    }
}

} // namespace
