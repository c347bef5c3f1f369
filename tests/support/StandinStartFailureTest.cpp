#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

TEST(StandinStartFailureTest, ThrowsWhatCouldNotStartSoThatTheTestFailsWithIt) {
    TempDir folder;
    // An array and an object left open: text that does not parse as JSON.
    folder.Write("roles.json", "[{");
    struct Case {
        const char* what;
        Standin::Options options;
        const char* message;
    };
    const Case CASES[] = {
        {"no resource folder",
         {.resourcesDir = folder / "none"},
         "the stand-in servers did not start: resource folder"},
        {"broken data fixtures", {.dataRoutes = folder.Path()}, "the stand-in's data routes did not load: "},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        try {
            Standin standin(c.options);
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error& error) {
            // rfind from position 0 can match only at the very start, so the details after the
            // prefix may vary.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

} // namespace
