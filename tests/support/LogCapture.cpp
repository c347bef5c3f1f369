#include "support/LogCapture.h"

#include <algorithm>

#include <spdlog/spdlog.h>

LogCapture::LogCapture() : sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
    sink->set_pattern("%v");
    spdlog::default_logger()->sinks().push_back(sink);
}

LogCapture::~LogCapture() {
    std::vector<spdlog::sink_ptr>& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

std::vector<std::string> LogCapture::Lines() const {
    std::vector<std::string> lines = sink->last_formatted();
    for (std::string& line : lines) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
    }
    return lines;
}

int LogCapture::Count(const std::string& line) const {
    std::vector<std::string> lines = Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int LogCapture::CountContaining(const std::string& text) const {
    std::vector<std::string> lines = Lines();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}
