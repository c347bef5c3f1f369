#include <string>

#include <gtest/gtest.h>

#include "AppRunTest.h"
#include "base/Branch.h"
#include "platform/store/Settings.h"

namespace {

// The command line chooses the edition of a run; its default is the application's build option,
// and a test process, built without it, starts as the partner edition.
class StartupEditionTest : public AppRunTest {
protected:
    ~StartupEditionTest() override { Branch::Select(Branch::WEXO); }

    bool IsTracedContaining(const std::string& text) const {
        return std::any_of(traced.begin(), traced.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(StartupEditionTest, TheEditionFlagChoosesTheSignInAndAWrongOneIsRefused) {
    {
        AppOptions options;
        EXPECT_EQ(options.edition, "wexo") << "the default of a build without the maker's option";
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(ParseCommandLine({"cyclegame", "--edition", "halvo"}, options, out, err), USAGE_EXIT_CODE);
        EXPECT_NE(err.str().find("--edition"), std::string::npos) << err.str();
    }
    struct Case {
        const char* edition;
        bool isMaker;
    };
    for (const Case& c : {Case{"wexo", false}, Case{"zumiro", true}}) {
        SCOPED_TRACE(c.edition);
        // The maker's first start waits on the rider's consent, which no one gives here.
        Settings::Reload(); // each run is a first start in its own data folder
        std::vector<std::string> flags = {"--edition", c.edition};
        if (c.isMaker)
            flags.insert(flags.end(), {"--max-seconds", "2"});
        const int exitCode = Run(server->BaseUrl(), flags);
        EXPECT_EQ(Branch::IsMaker(), c.isMaker);
        EXPECT_EQ(IsTracedContaining("GrantUI"), c.isMaker) << AllShown();
        EXPECT_EQ(IsTracedContaining("start-up task LoadServer"), !c.isMaker);
        if (!c.isMaker) {
            EXPECT_EQ(exitCode, 0) << AllShown();
            EXPECT_TRUE(IsTracedContaining("start-up finished: HomeUI"));
        }
    }
}

} // namespace
