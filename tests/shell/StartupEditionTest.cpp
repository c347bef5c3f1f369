#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "AppRunTest.h"
#include "base/Branch.h"
#include "platform/store/Settings.h"
#include "shell/RiderTaps.h"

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

TEST_F(StartupEditionTest, TheRidersStartTapsPassTheMakersConsentScreen) {
    Settings::Reload(); // a first start: the consent is asked
    const std::filesystem::path rider = data.Path() / "consent.json";
    std::ofstream(rider) << R"({"startTaps": [{"on": "GrantUI", "tap": "panel/btn_confirm"}]})";
    const int exitCode =
        Run(server->BaseUrl(), {"--edition", "zumiro", "--rider", rider.string(), "--max-seconds", "20"});
    Branch::Select(Branch::WEXO);
    const auto at = [&](const std::string& text) {
        return std::find_if(traced.begin(), traced.end(),
                            [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    ASSERT_NE(at("rider start taps: step 1: tap GrantUI/panel/btn_confirm"), traced.end()) << AllShown();
    EXPECT_NE(at("rider start taps: done"), traced.end());
    EXPECT_LT(at("rider start taps: step 1"), at("start-up task LoadServer")) << "start-up goes on past the consent";
    EXPECT_NE(exitCode, RiderTaps::TAP_FAILED);
}

// The shipped maker rider passes every screen of the maker's first start from the command line:
// consent, the account chooser, the phone sign-in with the test phone and code of the shipped
// manifest, the agreement and the role creation; then it opens the settings and goes home.
TEST_F(StartupEditionTest, TheShippedMakerRiderSignsInByPhoneCreatesItsRoleAndRidesItsTaps) {
    Settings::Reload(); // a first start: the consent is asked
    // The resource server keeps each edition's bundles apart, as scripts/run serves them.
    std::filesystem::create_directories(resources.Path() / "3.2.2zumiro" / "AssetBundles");
    std::filesystem::copy(CYCLEGAME_BUNDLE_DIR, resources.Path() / "3.2.2zumiro" / "AssetBundles" / "Android",
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path riders = CYCLEGAME_RIDERS_DIR;
    const int exitCode =
        Run(server->BaseUrl(), {"--edition", "zumiro", "--rider", (riders / "maker-signin.json").string(), "--manifest",
                                (riders / ".." / "manifests" / "maker-test.json").string()});
    Branch::Select(Branch::WEXO);
    EXPECT_EQ(exitCode, 0) << AllShown();
    for (const char* screen : {"GrantUI", "LoginUI", "CreateUI", "RegisterUI", "AgreeUI", "RoleUI", "HomeUI"}) {
        SCOPED_TRACE(screen);
        EXPECT_TRUE(IsTracedContaining(std::string("screen opened: LobbyUI/") + screen));
    }
    EXPECT_TRUE(IsTraced("rider start taps: done"));
    EXPECT_TRUE(IsTraced("rider taps: done"));
    const auto toast =
        std::find_if(traced.begin(), traced.end(), [](const std::string& line) { return line.starts_with("toast: "); });
    EXPECT_EQ(toast, traced.end()) << "no refusal of the phone or the code: " << (toast == traced.end() ? "" : *toast);
    EXPECT_TRUE(Shown().empty()) << "a good run at the default level: " << AllShown();
}

} // namespace
