#pragma once

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

// Keeps the platform log's lines (message text only) while it lives, so a test can check what
// was logged about bad input.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A sink of the test's own that gets every line while it is added; safe while other threads log.
    static void AddSink(spdlog::sink_ptr sink);
    static void RemoveSink(const spdlog::sink_ptr& sink);

    std::vector<std::string> Lines() const;
    int Count(const std::string& line) const;
    bool Contains(const std::string& line) const { return Count(line) > 0; }
    // Lines that contain the text anywhere.
    int CountContaining(const std::string& text) const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
};
