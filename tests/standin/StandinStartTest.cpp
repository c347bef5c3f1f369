/*
 * Starts servers with chosen options and checks when the start is refused, what the error text
 * names, and what a database file carries from one run to the next. Start answers with either a
 * server or an error, so a refusal is read from the result and not caught as an exception.
 */
#include <gtest/gtest.h>

#include "standin/Database.h"
#include "standin/VersionStore.h"
#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

using standin::StandinServer;

StandinServer::Options OptionsWith(const TempDir& fixtures) {
    StandinServer::Options options;
    options.fixturesDir = fixtures.Path();
    return options;
}

TEST(StandinStartTest, RefusesToStartOnBadFixturesAndNamesTheFileAndEntry) {
    struct Case {
        const char* what;
        const char* servers;
        const char* versions;
        const char* mentions;
    };
    // The first five cases leave versions.json an empty array, so the defect lies in servers.json.
    // The last two pair a server named A with a bad version entry. Entries count from zero, so the
    // first one is reported as entry 0.
    const Case CASES[] = {
        {"not JSON", "[{", "[]", "servers.json"},
        {"not an array", R"({"name":"A"})", "[]", "servers.json"},
        {"server without a name", R"([{"udp_port":9000}])", "[]", "entry 0"},
        {"port zero", R"([{"name":"A","udp_port":0}])", "[]", "udp_port"},
        {"port of the wrong type", R"([{"name":"A","udp_port":"9000"}])", "[]", "udp_port"},
        {"version of an unknown server", R"([{"name":"A"}])", R"([{"dev":"Android","versionNo":"1","server":"B"}])",
         "versions.json, entry 0"},
        {"version without a number", R"([{"name":"A"}])", R"([{"dev":"Android","server":"A"}])", "versions.json"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no file of the case before is read.
        TempDir fixtures;
        fixtures.Write("servers.json", c.servers);
        fixtures.Write("versions.json", c.versions);
        auto started = StandinServer::Start(OptionsWith(fixtures));
        ASSERT_FALSE(started);
        EXPECT_NE(started.Error().find(c.mentions), std::string::npos) << started.Error();
    }
}

TEST(StandinStartTest, KeepsItsStateInTheDatabaseFileAcrossRuns) {
    TempDir folder;
    StandinServer::Options options;
    options.databasePath = (folder / "standin.db").string();
    options.roomPort = 9100;
    {
        // The block ends the first server before the second opens the same database file.
        auto first = StandinServer::Start(options);
        ASSERT_TRUE(first) << first.Error();
        standin::ServerRecord kept;
        kept.name = "Kept";
        kept.resource_branch = "3.2.2wexo";
        ASSERT_TRUE((*first)->Versions().PutServer(kept));
        ASSERT_TRUE((*first)->Versions().PutVersion({"Android", "3.2.2", "Kept"}));
    }
    // These options name no fixtures folder, so the record has to come from the database file.
    auto second = StandinServer::Start(options);
    ASSERT_TRUE(second) << second.Error();
    auto record = (*second)->Versions().ServerFor("Android", "3.2.2");
    ASSERT_TRUE(record);
    // Two layers: the result says whether the lookup worked, the optional inside it whether a
    // server was found for that version.
    ASSERT_TRUE(record->has_value());
    EXPECT_EQ((*record)->name, "Kept");
    EXPECT_EQ((*record)->resource_branch, "3.2.2wexo");
}

TEST(StandinStartTest, SeedingTwiceFromTheSameFixturesKeepsOneRowEach) {
    TempDir folder;
    StandinServer::Options options;
    options.fixturesDir = STANDIN_FIXTURES_DIR;
    options.databasePath = (folder / "standin.db").string();
    // The server is a temporary that is gone after this statement, so the next start seeds a file
    // no longer in use.
    ASSERT_TRUE(StandinServer::Start(options));
    auto again = StandinServer::Start(options);
    ASSERT_TRUE(again) << again.Error();
    auto rows = (*again)->Data().Query("SELECT COUNT(*) FROM servers");
    ASSERT_TRUE(rows);
    // The seeded table holds one server; a second seeding that added rows would give 2.
    EXPECT_EQ(standin::Database::Integer((*rows)[0][0]), 1);
}

TEST(StandinStartTest, FailsClearlyWhenThePortIsTakenOrTheResourceFolderIsMissing) {
    Standin running;
    TempDir folder;
    StandinServer::Options samePort;
    // The first server stays up until the test ends, so its port is still taken here.
    samePort.httpPort = running.Server().Port();
    auto second = StandinServer::Start(samePort);
    ASSERT_FALSE(second);
    EXPECT_NE(second.Error().find("cannot bind"), std::string::npos);

    StandinServer::Options noFolder;
    noFolder.resourcesDir = folder / "does-not-exist";
    auto third = StandinServer::Start(noFolder);
    ASSERT_FALSE(third);
    EXPECT_NE(third.Error().find("resource folder"), std::string::npos);
}

} // namespace
