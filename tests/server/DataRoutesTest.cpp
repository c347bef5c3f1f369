#include "standin/DataRoutes.h"

#include <fstream>

#include <gtest/gtest.h>

#include "server/DataHubTest.h"
#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

class DataRoutesTest : public DataHubTest {
protected:
    bool FetchStatistics() {
        std::optional<bool> success;
        hub->GetStatistic([&](bool answer) { success = answer; }, {});
        EXPECT_TRUE(PumpUntil([&] { return success.has_value(); }, WAIT_BOUND));
        // A timeout and a refusal both come back as false; the expectation above is what tells
        // them apart in the report.
        return success.value_or(false);
    }
};

TEST_F(DataRoutesTest, ATokenReadsOnlyTheDataOfItsOwnRole) {
    struct Case {
        const char* what;
        std::int64_t roleId; // in the path
        const char* token;
        bool isServed;
    };
    ASSERT_TRUE(standin::DataRoutes::AddSession(*server, "token-of-10002", 10002));
    const Case CASES[] = {{"own role", ROLE_ID, TOKEN, true},
                          {"unknown token", ROLE_ID, "no-such-token", false},
                          {"another role's path", ROLE_ID, "token-of-10002", false},
                          {"no token", ROLE_ID, "", false}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        SignIn(c.roleId, c.token);
        EXPECT_EQ(FetchStatistics(), c.isServed);
        EXPECT_EQ(hub->UserStatistics() != nullptr, c.isServed);
        // The hub lives on through the loop, so what a served case loaded is dropped here before
        // the next case expects a null pointer.
        hub->Clear();
    }
}

TEST(DataRoutesFixtureTest, AWrongFixtureFailsTheStartNamingTheFileAndTheEntry) {
    struct Case {
        const char* what;
        const char* roles;
        const char* message;
    };
    // Entries are counted from zero: in the third case the object with roleId 1 passes and the
    // second object, entry 1, is blamed.
    const Case CASES[] = {{"no JSON", "[{", "is no JSON"},
                          {"not a list", "{}", "roles.json is no list"},
                          {"no role id", R"([{"roleId": 1}, {"token": "t"}])", "roles.json, entry 1"},
                          {"text token", R"([{"roleId": 1, "token": 5}])", "\"token\" is no text"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        std::ofstream(folder / "roles.json") << c.roles;
        Standin server;
        standin::Outcome<standin::Done> registered = standin::DataRoutes::Register(*server, folder.Path());
        ASSERT_FALSE(registered);
        EXPECT_NE(registered.Error().find(c.message), std::string::npos) << registered.Error();
    }
}

} // namespace
