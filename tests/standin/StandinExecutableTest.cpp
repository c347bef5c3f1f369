#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The executable as a script runs it: started with port 0, read for its address line,
// asked once, stopped with SIGTERM.
TEST(StandinExecutableTest, PrintsItsPortServesAndStopsOnSigterm) {
    TempDir folder;
    folder.Write("video/a.mp4", std::string(321, 'x'));
    const std::string resources = folder.Path().string();
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string program = STANDIN_EXECUTABLE;
    std::string portFlag = "--http-port", port = "0", resourcesFlag = "--resources";
    char* arguments[] = {
        program.data(), portFlag.data(), port.data(), resourcesFlag.data(), const_cast<char*>(resources.c_str()),
        nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ), 0);
    ChildGuard guard{child};
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);

    FILE* lines = fdopen(output[0], "r");
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, lines), nullptr);
    unsigned httpPort = 0;
    ASSERT_EQ(std::sscanf(line, "standin http 127.0.0.1:%u", &httpPort), 1) << line;

    httplib::Client client("127.0.0.1", static_cast<int>(httpPort));
    const httplib::Result head = client.Head("/video/a.mp4");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Length"), "321");
    const httplib::Result check =
        client.Post(standin::VersionService::PATH, R"({"versionNo":"3.2.2", "dev":"Android"})", "application/json");
    ASSERT_TRUE(check);
    EXPECT_EQ(ParseJson(check->body)["data"]["name"], "Standin UAT");

    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    guard.pid = 0;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fclose(lines);
}

} // namespace
