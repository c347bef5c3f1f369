#include "shell/ServerSelection.h"

#include <optional>

#include <gtest/gtest.h>

#include "base/Branch.h"
#include "base/VersionInfo.h"
#include "platform/android/Manifest.h"
#include "platform/log/Trace.h"
#include "platform/net/NetEngineTest.h"
#include "platform/net/WebTransfers.h"
#include "platform/store/DataFolder.h"
#include "standin/Envelopes.h"
#include "support/ScopedClock.h"
#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using standin::Fault;
using standin::FaultRepeat;

// Three attempts one second apart take at least two seconds, so this leaves ample room for a
// selection that has to retry.
constexpr std::chrono::seconds WAIT_BOUND{15};
const std::string VERSION_PATH = "/appVersion/getServer";

// The first record has no "UAT" in its name and the other two have, so a correct pick must skip
// one record and then stop at the second.
const char* SERVER_LIST = R"([
    {"name": "10.0.0.5 local", "server_api": "http://10.0.0.5"},
    {"name": "Office UAT", "udp_addr": "10.1.1.1", "udp_port": 9100, "server_api": "http://uat-game",
     "zumiro_api": "https://uat-account", "resource_root": "http://uat-res"},
    {"name": "Second UAT", "server_api": "http://second"}
])";

class ServerSelectionTest : public NetEngineTest {
protected:
    // The assets folder, the manifest and the trace sink are static state, so each test sets them
    // anew. The new folder holds no server list and the cleared manifest asks for no debug start,
    // which sends a plain selection to the version server. Members are built before this body
    // runs, so assets already has its path.
    ServerSelectionTest() {
        DataFolder::SetAssets(assets.Path());
        android::Manifest::Clear();
        Trace::SetSink([this](const std::string& line) { traced.push_back(line); });
    }
    // The sink captures this test object. It has to go before traced is destroyed, or a later
    // trace line would be written into a dead vector.
    ~ServerSelectionTest() override {
        Trace::SetSink(nullptr);
        android::Manifest::Clear();
    }

    // Runs a selection and waits for its one answer.
    std::optional<ServerInfo> Select(ServerSelection::Options options, std::function<bool()> isReady = {}) {
        if (options.versionServer.empty())
            options.versionServer = server->BaseUrl();
        std::optional<ServerInfo> chosen;
        int answers = 0;
        AddObjectWith<ServerSelection>("Main").Begin(ServerInfo{}, std::move(options), std::move(isReady),
                                                     [&](const ServerInfo& record) {
                                                         chosen = record;
                                                         ++answers;
                                                     });
        PumpUntil([&] { return chosen.has_value(); }, WAIT_BOUND);
        // Pumping on for a second after the answer gives a wrong second callback time to arrive,
        // which would raise answers to 2. The check below allows 0 as well, because a selection
        // without an answer returns nullopt and the caller's own assertion reports that.
        PumpFor(1s);
        EXPECT_LE(answers, 1);
        return chosen;
    }

    TempDir assets;
    // The room port given here comes back as the udp_port of the selected record, which is how the
    // first test knows that the record is this server's.
    Standin server{{.fixturesDir = Standin::ShippedFixtures(), .roomPort = 9200}};
    std::vector<std::string> traced;
};

TEST_F(ServerSelectionTest, TakesTheRecordTheVersionServerGivesForThisVersion) {
    const std::optional<ServerInfo> chosen = Select({});
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->selected);
    EXPECT_EQ(chosen->name, "Standin UAT");
    EXPECT_EQ(chosen->server_api, server->GameApiUrl());
    EXPECT_EQ(chosen->zumiro_api, server->AccountApiUrl());
    EXPECT_EQ(chosen->resource_root, server->ResourceRoot());
    EXPECT_EQ(chosen->udp_port, 9200);

    const std::vector<standin::RecordedRequest> sent = server->Requests().ForPath(VERSION_PATH);
    // A good first reply must end the asking, so exactly one request is on record.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // The body is compared character by character, including the space after the comma, so
    // building it with a JSON writer that spaces differently would fail here.
    EXPECT_EQ(sent[0].body, R"({"versionNo":"3.2.2", "dev":"Android"})");
    EXPECT_EQ(sent[0].headers.find("content-type")->second, "application/json");
    EXPECT_EQ(sent[0].headers.count("authorization"), 0u);
    EXPECT_EQ(sent[0].headers.find("ver")->second, "3.2.2");
    EXPECT_EQ(sent[0].headers.find("x-ver")->second, "3.2.2");
    EXPECT_EQ(sent[0].headers.find("qudao")->second, "2");
    EXPECT_EQ(sent[0].headers.find("x-channel")->second, "bicycle");
    ASSERT_FALSE(traced.empty());
    // The line that names the selected server has to be the last one traced; anything traced after
    // it would take its place in back().
    EXPECT_NE(traced.back().find("Standin UAT"), std::string::npos);
    EXPECT_NE(traced.back().find(server->GameApiUrl()), std::string::npos);
}

TEST_F(ServerSelectionTest, WaitsForTheLoadingViewBeforeAsking) {
    bool isViewShown = false;
    std::optional<ServerInfo> chosen;
    ServerSelection::Options options;
    options.versionServer = server->BaseUrl();
    // Begin is called directly because the test has to look at the server between the start and
    // the answer, and Select returns only after the answer.
    AddObjectWith<ServerSelection>("Main").Begin(
        ServerInfo{}, options, [&] { return isViewShown; }, [&](const ServerInfo& record) { chosen = record; });
    PumpFor(1s);
    // A second of pumping with the view still closed has sent nothing, so the request waits for
    // the view and not merely for a later frame.
    EXPECT_EQ(server->Requests().All().size(), 0u);
    isViewShown = true;
    ASSERT_TRUE(PumpUntil([&] { return chosen.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(chosen->selected);
}

TEST_F(ServerSelectionTest, ALoadingViewThatNeverOpensHoldsTheSelectionOnlyForItsBound) {
    ServerSelection::Options options;
    // The callback below never reports the view as open, so this bound alone can release the
    // selection; a small value keeps the test short.
    options.loadingViewWaitSeconds = 3;
    const double start = Now();
    const std::optional<ServerInfo> chosen = Select(options, [] { return false; });
    ASSERT_TRUE(chosen) << "the selection answers without the view";
    EXPECT_TRUE(chosen->selected);
    EXPECT_GE(Now() - start, 3.0);
}

TEST_F(ServerSelectionTest, SelectsAfterTwoFailedAttemptsOneSecondApart) {
    // The fault is used up after two requests, so the third gets the normal reply. The count of 3
    // below is those two failures and the one success.
    server->Faults().Set(VERSION_PATH, Fault::Status(502), FaultRepeat::Times(2));
    const double start = Now();
    const std::optional<ServerInfo> chosen = Select({});
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->selected);
    EXPECT_EQ(server->Requests().CountForPath(VERSION_PATH), 3u);
    EXPECT_GE(Now() - start, 2.0);
}

TEST_F(ServerSelectionTest, KeepsTheAttemptsOneSecondApartInRealTimeWhateverTheEnginePace) {
    // This clock stands still until Advance is called. It is declared before the object that
    // installs it, so it is destroyed after that object and the installed clock is never a dead
    // one.
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    server->Faults().Set(VERSION_PATH, Fault::Status(502), FaultRepeat::Times(2));
    std::optional<ServerInfo> chosen;
    ServerSelection::Options options;
    options.versionServer = server->BaseUrl();
    AddObjectWith<ServerSelection>("Main").Begin(ServerInfo{}, options, {},
                                                 [&](const ServerInfo& record) { chosen = record; });
    const auto sent = [&] { return server->Requests().CountForPath(VERSION_PATH); };
    // The first attempt goes out without a wait; the one-second gap applies between attempts.
    ASSERT_TRUE(PumpUntil([&] { return sent() == 1; }, WAIT_BOUND));
    for (std::size_t attempt = 2; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        Pump(300); // ten seconds of engine time, no real time
        // For attempt 2 the count is still 1 after 300 pumps and becomes 2 only once the real
        // clock has moved a second; for attempt 3 it goes from 2 to 3 in the same way. A gap
        // measured in engine time would have sent the request during those pumps.
        EXPECT_EQ(sent(), attempt - 1);
        clock.Advance(1s);
        EXPECT_TRUE(PumpUntil([&] { return sent() == attempt; }, WAIT_BOUND));
    }
    ASSERT_TRUE(PumpUntil([&] { return chosen.has_value(); }, WAIT_BOUND));
    EXPECT_TRUE(chosen->selected);
}

TEST_F(ServerSelectionTest, MarksTheRecordUnreachableAfterThreeFailures) {
    struct Case {
        const char* what;
        Fault fault;
    };
    for (const Case& c : {Case{"status", Fault::Status(500)}, Case{"dropped", Fault::Drop()}}) {
        SCOPED_TRACE(c.what);
        // Both cases use the same server, so without this the second case would count 6 requests
        // and not 3.
        server->Requests().Clear();
        // curl repeats a request once by itself when a kept-alive connection turns out closed.
        WebTransfers::Instance().CloseIdleConnections();
        server->Faults().Set(VERSION_PATH, c.fault, FaultRepeat::Always());
        const std::optional<ServerInfo> chosen = Select({});
        ASSERT_TRUE(chosen);
        EXPECT_FALSE(chosen->selected);
        EXPECT_EQ(chosen->udp_port, ServerInfo::PORT_UNREACHABLE);
        EXPECT_EQ(server->Requests().CountForPath(VERSION_PATH), 3u);
    }
    // Here no connection comes about at all, while the cases above reach a server that answers
    // badly or hangs up. The mark on the record must be the same.
    ServerSelection::Options closedPort;
    closedPort.versionServer = "http://127.0.0.1:1";
    std::optional<ServerInfo> nowhere = Select(closedPort);
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(nowhere->udp_port, ServerInfo::PORT_UNREACHABLE);
    EXPECT_NE(traced.back().find("no server could be reached"), std::string::npos);
}

TEST_F(ServerSelectionTest, ReadsEveryOtherReplyAsNotSelected) {
    struct Case {
        const char* what;
        std::string reply;
        std::uint16_t port;
    };
    // These replies are well formed, so each one yields a record that is merely not selected. The
    // last case also shows that a refused reply's own port is not taken over: it names 9, but its
    // code of 5 makes the result 0.
    const Case CASES[] = {
        {"version too old", R"({"success":true,"code":0,"data":{"name":"Old","udp_port":0}})", 0},
        {"refused", R"({"success":false,"code":-1,"message":"no"})", 0},
        {"success without a record", R"({"success":true,"code":0,"data":null})", 0},
        {"non-zero code", R"({"success":true,"code":5,"data":{"name":"X","udp_port":9}})", 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const Result<ServerInfo> chosen = ServerSelection::FromVersionReply(ServerInfo{}, c.reply);
        ASSERT_TRUE(chosen);
        EXPECT_FALSE(chosen->selected);
        EXPECT_EQ(chosen->udp_port, c.port);
    }
    // The counterpart that is accepted: an unknown member such as "extra" does no harm, and
    // members left out fall back to the defaults of ServerInfo.
    const Result<ServerInfo> good = ServerSelection::FromVersionReply(
        ServerInfo{}, R"({"success":true,"code":0,"data":{"name":"Live","udp_port":9100,"extra":1}})");
    ASSERT_TRUE(good);
    EXPECT_TRUE(good->selected);
    EXPECT_EQ(good->name, "Live");
    EXPECT_EQ(good->server_api, "http://0.0.0.0") << "absent members keep their defaults";

    // The same refusal again, now over HTTP through the whole selection, to see that port 0
    // reaches the callback and that the trace gives the reason.
    server->VersionApi().Add("POST", VERSION_PATH, [](const standin::ApiRequest&) {
        return standin::MotionData::Ok({{"name", "Old"}, {"udp_port", 0}});
    });
    const std::optional<ServerInfo> old = Select({});
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->selected);
    EXPECT_EQ(old->udp_port, 0);
    EXPECT_NE(traced.back().find("version too old"), std::string::npos);
}

// Bytes that read as no reply are no word of the server's that this version is too old: the
// attempt failed, and three of them end in the network notice as any other failure does.
TEST_F(ServerSelectionTest, AnUnreadableReplyIsAFailedAttemptAndNeverTheVersionTooOld) {
    // The second reply's port is above 65535, the most a 16-bit port can hold, and the third gives
    // its port as a string. Both are valid JSON, so it is the reading of the record that has to
    // reject them.
    const char* const UNREADABLE[] = {
        "<html>",
        R"({"success":true,"code":0,"data":{"name":"X","udp_port":70000}})",
        R"({"success":true,"code":0,"data":{"name":"X","udp_port":"9100"}})",
    };
    for (const char* reply : UNREADABLE) {
        SCOPED_TRACE(reply);
        // The result is an error here and not an unselected record; that difference decides
        // between another attempt and a final refusal.
        EXPECT_FALSE(ServerSelection::FromVersionReply(ServerInfo{}, reply));
    }

    server->Faults().Set(VERSION_PATH, Fault::Garbage(), FaultRepeat::Times(2));
    const std::optional<ServerInfo> recovered = Select({});
    ASSERT_TRUE(recovered);
    EXPECT_TRUE(recovered->selected) << "the third attempt reads a whole reply";
    EXPECT_EQ(server->Requests().CountForPath(VERSION_PATH), 3u);

    // Starts the count again, because the recovery above has already put three requests on record.
    server->Requests().Clear();
    server->Faults().Set(VERSION_PATH, Fault::Garbage(), FaultRepeat::Always());
    const std::optional<ServerInfo> chosen = Select({});
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(chosen->selected);
    EXPECT_EQ(chosen->udp_port, ServerInfo::PORT_UNREACHABLE);
    EXPECT_EQ(server->Requests().CountForPath(VERSION_PATH), 3u);
    EXPECT_NE(traced.back().find("no server could be reached"), std::string::npos);
}

TEST_F(ServerSelectionTest, ADebugStartTakesTheFirstUatRecordOfTheServerList) {
    assets.Write("server", SERVER_LIST);
    assets.Write("manifest.json", R"({"isDebug": true})");
    // Loading sets the manifest that the selection consults; writing the file alone would change
    // nothing.
    ASSERT_TRUE(android::Manifest::Load(assets / "manifest.json"));
    std::optional<ServerInfo> chosen = Select({});
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->selected);
    EXPECT_EQ(chosen->name, "Office UAT");
    EXPECT_EQ(chosen->udp_addr, "10.1.1.1");
    EXPECT_EQ(chosen->zumiro_api, "https://uat-account");
    // Select has filled in a version server here too, yet nothing was sent to it: in a debug start
    // the list takes precedence over the address.
    EXPECT_EQ(server->Requests().All().size(), 0u);

    // With the manifest cleared, the partner's callback is the one debug sign left.
    android::Manifest::Clear();
    ServerSelection::Options partnerDebug;
    partnerDebug.isPartnerDebug = [] { return true; };
    chosen = Select(partnerDebug);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, "Office UAT") << "the partner host's debug flag alone is enough";
}

TEST_F(ServerSelectionTest, ABadServerListMarksTheRecordUnreachable) {
    struct Case {
        const char* what;
        std::optional<std::string> content;
    };
    // The fourth case shows that the search for "UAT" minds upper and lower case: "uat lower case"
    // does not count. The last one has a fitting name but a port of the wrong type, and still
    // fails as a whole.
    const Case CASES[] = {
        {"missing", std::nullopt},
        {"not JSON", std::string("[{\"name\": ")},
        {"not a list", std::string(R"({"name": "UAT"})")},
        {"no UAT record", std::string(R"([{"name": "uat lower case"}, {"name": "Live"}])")},
        {"record of the wrong shape", std::string(R"([{"name": "UAT", "udp_port": "x"}])")},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Removes what the case before wrote, so that the first case has no file and no later one
        // reads old content.
        std::filesystem::remove(assets / "server");
        if (c.content)
            assets.Write("server", *c.content);
        ServerInfo current;
        // A name that no list contains shows that a failure keeps the record handed in and changes
        // its selected mark and port, taking nothing from a half-read list.
        current.name = "kept";
        const ServerInfo chosen = ServerSelection::FromServerList(current, assets / "server");
        EXPECT_FALSE(chosen.selected);
        EXPECT_EQ(chosen.udp_port, ServerInfo::PORT_UNREACHABLE);
        EXPECT_EQ(chosen.name, "kept");
    }
}

TEST(EditionTest, ThisBuildIsThePartnerEditionWithItsVersion) {
    EXPECT_EQ(Branch::Current().ID(), 2);
    EXPECT_EQ(Branch::Current().Name(), "wexo");
    EXPECT_EQ(Branch::ZUMIRO.ID(), 1);
    EXPECT_EQ(VersionInfo::Version(), "3.2.2");
    // BUILD is a C string, so its characters have to be compared; a plain equality check would
    // compare addresses.
    EXPECT_STREQ(VersionInfo::BUILD, "52");
}

} // namespace
