/*
 * Runs the built executable as a child process and checks its address line, flags, faults and exit
 * codes from outside. Spawn puts one of the child's streams on a pipe; Start reads the address
 * line from standard output, and the tests then send HTTP requests to the port it names. The
 * refusal test skips Start and reads standard error until the child ends. A test that waits for
 * its child itself must set the guard's pid back to 0 afterwards.
 */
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
        // With WNOHANG, waitpid answers 0 while the child still runs. A child that has already
        // ended is reaped by this call and needs no signal.
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise stay a zombie until the test program
            // ends.
            waitpid(pid, nullptr, 0);
        }
    }
};

// The executable started with port 0 and the given flags, read for its address line; the guard
// ends it if a failed assertion leaves it running.
struct Started {
    // The destructor body closes the stream first; this member is destroyed after it and then ends
    // the child.
    ChildGuard guard;
    FILE* lines = nullptr;
    unsigned httpPort = 0;
    ~Started() {
        if (lines)
            fclose(lines);
    }
};

// The executable with port 0 and the flags, its standard stream `stream` (out or err) on a pipe
// whose reading end is answered; the guard holds the child.
int Spawn(std::vector<std::string> flags, int stream, ChildGuard& guard) {
    int output[2];
    if (pipe(output) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], stream);
    // The child drops its copy of the reading end, which belongs to the parent.
    posix_spawn_file_actions_addclose(&actions, output[0]);
    // Goes in front, so the path becomes argument zero: {"--max-workers", "0"} runs as path,
    // --http-port, 0, --max-workers, 0.
    flags.insert(flags.begin(), {STANDIN_EXECUTABLE, "--http-port", "0"});
    std::vector<char*> arguments;
    // The pointers lead into the strings of flags, which must not change or move until the spawn
    // is done.
    for (std::string& flag : flags)
        arguments.push_back(flag.data());
    arguments.push_back(nullptr);
    const int spawned = posix_spawn(&guard.pid, STANDIN_EXECUTABLE, &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its writing end, or a reader of the pipe would never see the end
    // of output, even after the child exits.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return -1;
    }
    return output[0];
}

// Fills a reference and returns void because ASSERT macros need a void function. They leave just
// this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void Start(std::vector<std::string> flags, Started& started) {
    const int output = Spawn(std::move(flags), STDOUT_FILENO, started.guard);
    ASSERT_GE(output, 0);
    started.lines = fdopen(output, "r");
    char line[128] = {};
    // Blocks until the child has printed its line, so the port is known before a client is made. A
    // child that exits without printing gives null here.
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
    // Exit code 0 after SIGTERM means the program handles the signal: one killed by it would make
    // WIFEXITED false.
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

    // Sends no request, so the one-second keep-alive flag has to end the connection well within
    // the ten seconds allowed here.
    RawConnection idle(static_cast<std::uint16_t>(started.httpPort), std::chrono::seconds(10));
    ASSERT_TRUE(idle.IsOpen());
    std::string received;
    EXPECT_TRUE(idle.ReadUntilClosed(received)) << "closed after one idle second, long before the bound";
}

TEST(StandinExecutableTest, ArmsTheFaultsOfItsFlags) {
    Started started;
    // The suffix @1 limits the first fault to one request; the second has no count and is still
    // active on the repeated request below.
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "/appVersion/getServer=status:503@1", "--fault", "/api/rank=garbage"},
                                  started));
    httplib::Client client("127.0.0.1", static_cast<int>(started.httpPort));
    const std::string body = R"({"versionNo":"3.2.2", "dev":"Android"})";
    const httplib::Result failed = client.Post(standin::VersionService::PATH, body, "application/json");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    const httplib::Result answered = client.Post(standin::VersionService::PATH, body, "application/json");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200) << "used up after one request";
    for (int request = 0; request < 2; ++request) {
        const httplib::Result garbage = client.Post("/api/rank", "{}", "application/json");
        ASSERT_TRUE(garbage);
        EXPECT_FALSE(nlohmann::json::accept(garbage->body)) << "every request, by default";
    }
}

TEST(StandinExecutableTest, RefusesAWrongFlagInAShortLineNamingIt) {
    struct Case {
        std::vector<std::string> flags;
        const char* said; // a text the refusal holds
    };
    const Case CASES[] = {
        {{"--fault", "/api/rank=explode"}, "unknown kind \"explode\""},
        {{"--max-body-bytes", "-5"}, "--max-body-bytes"},
        {{"--read-timeout-ms", "0"}, "--read-timeout-ms"},
        {{"--keep-alive-s", "99999999"}, "--keep-alive-s"},
        {{"--max-workers", "0"}, "--max-workers"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.flags.front());
        ChildGuard guard;
        const int errors = Spawn(c.flags, STDERR_FILENO, guard);
        ASSERT_GE(errors, 0);
        std::string said;
        char chunk[512];
        // Ends on 0, once the child has exited and its end of the pipe is closed. The chunk has no
        // terminator, so it is appended by length.
        for (ssize_t got = 0; (got = read(errors, chunk, sizeof chunk)) > 0;)
            said.append(chunk, static_cast<std::size_t>(got));
        close(errors);
        int status = 0;
        ASSERT_EQ(waitpid(guard.pid, &status, 0), guard.pid);
        guard.pid = 0;
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_LT(said.size(), 400u) << "no page of digits: " << said;
    }
}

} // namespace
