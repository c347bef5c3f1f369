#include "shell/ZumiroLogin.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Branch.h"
#include "platform/android/Manifest.h"
#include "platform/core/GameObject.h"
#include "platform/store/DataFolder.h"
#include "server/AccountManager.h"
#include "shell/LoginTest.h"
#include "shell/ManualLogin.h"
#include "standin/Envelopes.h"
#include "standin/Fault.h"
#include "standin/FaultInjector.h"
#include "standin/MakerAccountRoutes.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

TEST(ZumiroLoginTestFileTest, ReadsItsKeysFromLinesOfAnyEndingAndSkipsBrokenOnes) {
    struct Case {
        const char* what;
        const char* text;
        ZumiroLogin::TestFile expected;
    };
    // The expected values stand in the order phone, height, weight, city, isMale, ignoredLines. In
    // the broken-lines row "height==180" still gives 180, and the count of 3 equals the lines with
    // just one non-empty part: "phone", "=4321" and "weight=". Empty lines are not counted, as the
    // CR and CRLF row shows. A city must be a number as a whole, so "7x" leaves 0 and not 7.
    const Case CASES[] = {
        {"all keys, LF",
         "phone=4321\nheight=175\nweight=70\ncity=12\nisMale=false\n",
         {"4321", "175", "70", 12, false, 0}},
        {"CR and CRLF, empty lines", "phone=4321\r\rheight=180\r\n\r\nweight=65", {"4321", "180", "65", 0, true, 0}},
        {"defaults for keys left out", "phone=13912345678", {"13912345678", "0", "0", 0, true, 0}},
        {"isMale only for the exact text", "isMale=True\nphone=1", {"1", "0", "0", 0, false, 0}},
        {"an unparsable city keeps 0", "city=north\ncity=7x", {"", "0", "0", 0, true, 0}},
        {"broken lines are ignored", "phone\n=4321\nheight==180\nweight=\nfoo=bar", {"", "180", "0", 0, true, 3}},
        {"parts past the value are ignored", "phone=4321=9999", {"4321", "0", "0", 0, true, 0}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const ZumiroLogin::TestFile file = ZumiroLogin::ParseTestFile(c.text);
        EXPECT_EQ(file.phone, c.expected.phone);
        EXPECT_EQ(file.height, c.expected.height);
        EXPECT_EQ(file.weight, c.expected.weight);
        EXPECT_EQ(file.city, c.expected.city);
        EXPECT_EQ(file.isMale, c.expected.isMale);
        EXPECT_EQ(file.ignoredLines, c.expected.ignoredLines);
    }
}

// The unattended sign-in of the maker's edition against the stand-in's phone routes.
class ZumiroLoginTest : public LoginTest {
protected:
    static constexpr const char* TEST_PHONE = "4321"; // as standin/fixtures/maker/phones.json
    static constexpr const char* TEST_CODE = "2468";

    // The temporary folders are members, so they exist before this body writes into them. The
    // route check is an EXPECT because a fatal ASSERT returns from its function, which a
    // constructor does not allow.
    ZumiroLoginTest() {
        Branch::Select(Branch::ZUMIRO);
        EXPECT_TRUE(standin::MakerAccountRoutes::Register(*server, Standin::ShippedFixtures("maker")));
        DataFolder::SetAssets(assets.Path());
        SetCode(TEST_CODE);
    }
    // The loaded manifest and the selected branch are static state that outlives the fixture, so
    // both are put back before the next test runs.
    ~ZumiroLoginTest() override {
        android::Manifest::Clear();
        Branch::Select(Branch::Built());
    }

    // Replaces the whole manifest and loads it again, so a test may change the code between runs.
    // The code goes into the JSON unescaped and must not hold quotes or backslashes.
    void SetCode(const std::string& code) {
        manifest.Write("manifest.json", R"({"zumiro_test_captcha": ")" + code + "\"}");
        ASSERT_TRUE(android::Manifest::Load(manifest / "manifest.json"));
    }
    void WriteTestFile(const std::string& text) { assets.Write(ZumiroLogin::FILE_NAME, text); }
    // False both when "Main" is gone and when it remains without the component.
    bool IsStillThere() const {
        GameObject* main = GameObject::Find("Main");
        return main && main->GetComponent<ZumiroLogin>();
    }

    TempDir assets;
    TempDir manifest;
};

TEST_F(ZumiroLoginTest, ANewAccountGetsTheFilesRoleLoadsItsDataAndFinishes) {
    LogCapture log;
    // With CRLF endings, a carriage return left on a value would show below, for example as
    // "168\r" in the role's height.
    WriteTestFile("phone=4321\r\nheight=168\r\nweight=55\r\ncity=3\r\nisMale=false\r\n");
    AddLogin<ZumiroLogin>();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    const std::vector<standin::RecordedRequest> checks = AccountRequests("/games/4321");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].method, "PATCH");
    const nlohmann::json check = nlohmann::json::parse(checks[0].body);
    // A default that differs from the expected value turns a missing member into a failed
    // comparison instead of an exception.
    EXPECT_EQ(check.value("captcha", ""), TEST_CODE);
    EXPECT_EQ(check.value("from", ""), "bicycle");
    EXPECT_EQ(checks[0].headers.find("qudao")->second, "1") << "the maker's edition";

    const std::vector<standin::RecordedRequest> added = GameRequests("/role/add");
    ASSERT_EQ(added.size(), 1u);
    const nlohmann::json role = nlohmann::json::parse(added[0].body);
    EXPECT_EQ(role.value("regionCity", -1), 3);
    EXPECT_EQ(role.value("height", ""), "168");
    EXPECT_EQ(role.value("weight", ""), "55");
    // The file's isMale=false has to arrive as this text.
    EXPECT_EQ(role.value("sex", ""), "女");
    ASSERT_NE(AccountManager::Instance()->Current(), nullptr);
    EXPECT_EQ(AccountManager::Instance()->Current()->phone, TEST_PHONE);
    EXPECT_EQ(GameRequests("/config/getDate").size(), 1u);

    for (const std::string& line : log.Lines()) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find("games/4321"), std::string::npos) << "the number is masked in the path";
        EXPECT_EQ(line.find("captcha"), std::string::npos);
    }
    // Proves that the request was logged at all, since the loop above would also pass on an empty
    // log.
    EXPECT_GT(log.CountContaining("/games/***"), 0);
}

TEST_F(ZumiroLoginTest, AnAccountWithARoleGoesStraightToItsData) {
    WriteTestFile("phone=4321\n");
    AddLogin<ZumiroLogin>();
    ASSERT_TRUE(PumpUntilEnded());
    ASSERT_EQ(finished, 1);
    const std::int64_t roleId = AccountManager::Instance()->RoleID();
    // Drops what the client knows of the account, while the server keeps the role. The second
    // sign-in therefore has to learn of the role from the server.
    AccountManager::Instance()->Clear();
    Object::Destroy(*GameObject::Find("Main"));
    Step();
    // The first run left 1 here, so without the reset the check below would not speak for the
    // second run.
    finished = 0;

    AddLogin<ZumiroLogin>();
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_EQ(finished, 1);
    // The server's record covers both runs, so a second creation would make this 2.
    EXPECT_EQ(GameRequests("/role/add").size(), 1u) << "only the first sign-in made the role";
    EXPECT_EQ(AccountManager::Instance()->RoleID(), roleId);
}

TEST_F(ZumiroLoginTest, AFailureIsReportedWithItsTextAndTheStrategyGoes) {
    struct Case {
        const char* what;
        const char* file; // null: no file
        const char* code;
        bool isLoginRefused;
        std::string message;
    };
    // The rows share one server. The refused game sign-in stands last because its reply for
    // /role/login is not taken back afterwards. The code "12" is present in the manifest and still
    // counts as not configured, whereas "1111" gets as far as being refused.
    const Case CASES[] = {
        {"no test file", nullptr, TEST_CODE, false, "cannot be read"},
        {"a file without a phone", "height=170\nbroken line\n", TEST_CODE, false, ZumiroLogin::NO_PHONE},
        {"no test code configured", "phone=4321", "12", false, ZumiroLogin::NO_TEST_CODE},
        {"a refused code", "phone=4321", "1111", false, ZumiroLogin::WRONG_CODE},
        {"a refused game sign-in", "phone=4321", TEST_CODE, true, "账号已被冻结"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Keeps a row from reading the file of the row before. Removing a file that does not exist
        // is not an error, which the first row relies on.
        std::filesystem::remove(assets / ZumiroLogin::FILE_NAME);
        if (c.file)
            WriteTestFile(c.file);
        SetCode(c.code);
        if (c.isLoginRefused)
            ServeGame("POST", "/role/login", false, -1, c.message, nullptr);
        failures.clear();
        AddLogin<ZumiroLogin>();
        ASSERT_TRUE(PumpUntilEnded());
        EXPECT_EQ(finished, 0);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures.front().find(c.message), std::string::npos) << failures.front();
        Step();
        EXPECT_FALSE(IsStillThere()) << "it destroys itself after a failure";
        EXPECT_EQ(AccountManager::Instance()->Current(), nullptr);
        // Covers the rows so far, because the server's record is not emptied between them.
        EXPECT_TRUE(GameRequests("/role/add").empty());
        if (GameObject* main = GameObject::Find("Main"))
            Object::Destroy(*main);
        Step();
    }
}

TEST_F(ZumiroLoginTest, TheManualSignInWithoutItsScreenFailsWithItsText) {
    AddLogin<ManualLogin>(); // no screen root here, so no sign-in screen
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_EQ(failures, std::vector<std::string>{ManualLogin::INIT_FAILED});
    EXPECT_EQ(finished, 0);
}

TEST_F(ZumiroLoginTest, AReplyTheClientCannotReadEndsTheSignInWithAFailure) {
    struct Case {
        const char* what;
        std::string path;
    };
    // Each row spoils one reply and clears that fault before the next row, so the other steps of
    // the sign-in answer as usual.
    const Case CASES[] = {
        {"code check", standin::StandinServer::AccountPath("/games/4321")},
        {"game sign-in", standin::StandinServer::GamePath("/role/login")},
        {"role creation", standin::StandinServer::GamePath("/role/add")},
    };
    WriteTestFile("phone=4321\n");
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The fault repeats, so a second request to the same path would get garbage too.
        server->Faults().Set(c.path, standin::Fault::Garbage(), standin::FaultRepeat::Always());
        failures.clear();
        AddLogin<ZumiroLogin>();
        ASSERT_TRUE(PumpUntilEnded()) << "every wait ends";
        // Comparing the whole list also shows that the failure is reported once.
        EXPECT_EQ(failures, std::vector<std::string>{ZumiroLogin::UNREADABLE_REPLY});
        EXPECT_EQ(finished, 0);
        server->Faults().Clear(c.path);
        if (GameObject* main = GameObject::Find("Main"))
            Object::Destroy(*main);
        Step();
    }
}

} // namespace
