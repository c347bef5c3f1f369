/*
 * Starts the built application as a child process, gathers its standard output through a pipe and
 * turns it into lines and an exit code. The plain run is the killable one with an empty predicate.
 * Reading stops at the end of the output, at the deadline or when the predicate says so, and an
 * exit code is stored only in the first case. The searches afterwards work on the stored lines
 * alone.
 */
#include "shell/AppRun.h"

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Often enough that a kill moment a test draws is met within a frame of the application's.
constexpr int ASK_EVERY_MS = 10;

} // namespace

AppRun AppRun::Run(const std::vector<std::string>& arguments, std::chrono::seconds bound) {
    return RunUntilKilled(arguments, bound, {});
}

AppRun AppRun::RunUntilKilled(const std::vector<std::string>& arguments, std::chrono::seconds bound,
                              const std::function<bool(const std::string& trace)>& isTimeToKill) {
    AppRun run;
    int output[2];
    if (pipe(output) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // These runs are of the partner edition, whichever edition the application defaults to.
    std::vector<std::string> words = {CYCLEGAME_EXECUTABLE, "--trace", "--fast", "--edition", "wexo"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector must stay unchanged until the
    // spawn; the null marks the end of the list.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, the child's exit would not end the output, and the
    // loop would run to its deadline.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return run;
    }

    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool isOpen = true;
    while (isOpen && std::chrono::steady_clock::now() < deadline) {
        if (isTimeToKill && isTimeToKill(text))
            break; // killed below, as a power cut would
        pollfd ready{output[0], POLLIN, 0};
        // A quiet interval goes back to the top, where the deadline and the predicate are checked
        // again.
        if (poll(&ready, 1, ASK_EVERY_MS) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0)
            isOpen = false;
        else
            text.append(buffer, static_cast<std::size_t>(got));
    }
    close(output[0]);
    int status = 0;
    // Still open means the deadline or the predicate ended the loop, so the exit code stays
    // KILLED. A child that a signal ended by itself keeps KILLED too, as it has no exit status.
    if (isOpen) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else {
        waitpid(child, &status, 0);
        if (WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
    }
    // Splits at newlines: "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a", because
    // start has then reached the size.
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        run.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size())
        run.lines.push_back(text.substr(start));
    return run;
}

bool AppRun::Traced(const std::string& text) const { return LineWith(text) < lines.size(); }

std::size_t AppRun::LineWith(const std::string& text) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos)
            return i;
    }
    return lines.size();
}

std::string AppRun::Text() const {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}
