#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RawHttp.h"
#include "standin/VersionService.h"
#include "support/Standin.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

// Ends the child if a failed assertion leaves it running.
struct ChildGuard {
    pid_t pid = 0;
    ~ChildGuard() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The executable started with port 0 and the given flags, read for its address line; the guard
// ends it if a failed assertion leaves it running.
struct Started {
    ChildGuard guard;
    FILE* lines = nullptr;
    unsigned httpPort = 0;
    ~Started() {
        if (lines)
            fclose(lines);
    }
};

void Start(std::vector<std::string> flags, Started& started) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    flags.insert(flags.begin(), {STANDIN_EXECUTABLE, "--http-port", "0"});
    std::vector<char*> arguments;
    for (std::string& flag : flags)
        arguments.push_back(flag.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, STANDIN_EXECUTABLE, &actions, nullptr, arguments.data(), environ), 0);
    started.guard.pid = child;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    started.lines = fdopen(output[0], "r");
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, started.lines), nullptr);
    ASSERT_EQ(std::sscanf(line, "standin http 127.0.0.1:%u", &started.httpPort), 1) << line;
}

// The executable as a script runs it: started with port 0, read for its address line,
// asked once, stopped with SIGTERM.
TEST(StandinExecutableTest, PrintsItsPortServesAndStopsOnSigterm) {
    TempDir folder;
    folder.Write("video/a.mp4", std::string(321, 'x'));
    Started started;
    ASSERT_NO_FATAL_FAILURE(Start({"--resources", folder.Path().string()}, started));
    httplib::Client client("127.0.0.1", static_cast<int>(started.httpPort));
    const httplib::Result head = client.Head("/video/a.mp4");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Length"), "321");
    const httplib::Result check =
        client.Post(standin::VersionService::PATH, R"({"versionNo":"3.2.2", "dev":"Android"})", "application/json");
    ASSERT_TRUE(check);
    EXPECT_EQ(ParseJson(check->body)["data"]["name"], "Standin UAT");

    const pid_t child = started.guard.pid;
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    started.guard.pid = 0;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StandinExecutableTest, TakesItsConnectionBoundsFromItsFlags) {
    Started started;
    ASSERT_NO_FATAL_FAILURE(Start({"--max-body-bytes", "1000", "--keep-alive-s", "1"}, started));
    httplib::Client client("127.0.0.1", static_cast<int>(started.httpPort));
    const httplib::Result refused = client.Post("/api/nothing", std::string(2000, 'x'), "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);

    RawConnection idle(static_cast<std::uint16_t>(started.httpPort), std::chrono::seconds(10));
    ASSERT_TRUE(idle.IsOpen());
    std::string received;
    EXPECT_TRUE(idle.ReadUntilClosed(received)) << "closed after one idle second, long before the bound";
}

} // namespace
