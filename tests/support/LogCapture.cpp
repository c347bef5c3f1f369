#include "support/LogCapture.h"

#include <algorithm>

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/spdlog.h>

namespace {

// Captures come and go while stand-in threads log. They join one distributing sink, whose list
// is locked, instead of the logger's own list, which is not.
const std::shared_ptr<spdlog::sinks::dist_sink_mt>& CaptureSinks() {
    static const std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = [] {
        auto made = std::make_shared<spdlog::sinks::dist_sink_mt>();
        spdlog::default_logger()->sinks().push_back(made);
        return made;
    }();
    return sinks;
}

// Joins the logger before main, while no other thread logs.
const bool IS_INSTALLED = static_cast<bool>(CaptureSinks());

} // namespace

void LogCapture::AddSink(spdlog::sink_ptr sink) { CaptureSinks()->add_sink(std::move(sink)); }

void LogCapture::RemoveSink(const spdlog::sink_ptr& sink) { CaptureSinks()->remove_sink(sink); }

LogCapture::LogCapture() : sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
    sink->set_pattern("%v");
    AddSink(sink);
}

LogCapture::~LogCapture() { RemoveSink(sink); }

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
