#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// One run of the built application, as a script runs it: started with its arguments (the trace
// on), read to its end, and its exit code. A run still going at the real-time bound is killed.
struct AppRun {
    static constexpr int KILLED = -1;

    int exitCode = KILLED;
    std::vector<std::string> lines; // the trace, one entry a line

    static AppRun Run(const std::vector<std::string>& arguments, std::chrono::seconds bound);
    // The same, killed with SIGKILL as soon as the test says so, asked with the trace so far
    // whenever output comes and at least every 10 ms.
    static AppRun RunUntilKilled(const std::vector<std::string>& arguments, std::chrono::seconds bound,
                                 const std::function<bool(const std::string& trace)>& isTimeToKill);

    bool Traced(const std::string& text) const;
    // The index of the first line containing the text, or lines.size().
    std::size_t LineWith(const std::string& text) const;
    std::string Text() const;
};
