/*
 * Posts JSON bodies over HTTP to a server in this process and checks that nesting past the limit
 * gets a 400 before a probe handler runs, while brackets inside strings or in a form body get
 * through. The fixture adds a POST probe to the game API and one to the account API, and both
 * raise the one counter that each test reads at its end.
 */
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "standin/VersionService.h"
#include "support/DeepJson.h"
#include "support/Standin.h"

namespace {

using standin::ApiRequest;
using standin::MotionData;
using standin::StandinServer;
using standin::ZumiroData;

// Makes the shortest refused value 129 arrays deep, and the object the test wraps around it adds
// one more level.
constexpr int STANDIN_DEPTH_LIMIT = 128;

class StandinDeepBodyTest : public ::testing::Test {
protected:
    StandinDeepBodyTest() {
        standin.Server().GameApi().Add("POST", "/probe", [this](const ApiRequest& request) {
            ++handled;
            return MotionData::Ok(request.Json() ? "json" : "other");
        });
        standin.Server().AccountApi().Add("POST", "/probe", [this](const ApiRequest&) {
            ++handled;
            return ZumiroData::Ok(true);
        });
    }

    Standin standin;
    int handled = 0;
};

TEST_F(StandinDeepBodyTest, ABodyNestedTooDeepIsRefusedWith400AtEveryApi) {
    const std::string PATHS[] = {StandinServer::GamePath("/probe"), StandinServer::AccountPath("/probe"),
                                 standin::VersionService::PATH};
    for (const std::string& path : PATHS) {
        for (const DeepJsonCase& c : DeepJson::TooDeep(STANDIN_DEPTH_LIMIT)) {
            SCOPED_TRACE(path + ": " + c.what);
            // The version service answers a merely malformed check with 200 and a failed envelope,
            // so the 400 tells a depth refusal apart from that.
            const httplib::Result result = standin.Client().Post(
                path, R"({"versionNo":"1","dev":"1","deep":)" + c.value + "}", "application/json");
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 400);
        }
    }
    EXPECT_EQ(handled, 0);
}

TEST_F(StandinDeepBodyTest, BracketsInsideTextsAndFormBodiesReachTheHandler) {
    const std::string PATH = StandinServer::GamePath("/probe");
    for (const DeepJsonCase& c : DeepJson::BracketsInStrings()) {
        SCOPED_TRACE(c.what);
        const httplib::Result result = standin.Client().Post(PATH, R"({"text":)" + c.value + "}", "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_NE(result->body.find("\"json\""), std::string::npos) << result->body.substr(0, 200);
    }
    const std::string form = "text=" + DeepJson::Repeat("[", 1000);
    const httplib::Result result = standin.Client().Post(PATH, form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // Three string cases and one form post make 4.
    EXPECT_EQ(handled, 4);
}

} // namespace
