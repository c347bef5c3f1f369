#include "platform/log/Log.h"

#include <algorithm>

#include <spdlog/sinks/stdout_color_sinks.h>

namespace {

spdlog::level::level_enum ToSpdlog(Log::Level level) {
    switch (level) {
    case Log::Level::Debug: return spdlog::level::debug;
    case Log::Level::Info: return spdlog::level::info;
    case Log::Level::Warn: return spdlog::level::warn;
    case Log::Level::Error: return spdlog::level::err;
    case Log::Level::Off: return spdlog::level::off;
    }
    return spdlog::level::err;
}

} // namespace

namespace Log {

void Configure(Level level) { Configure(level, std::make_shared<spdlog::sinks::stderr_color_sink_mt>()); }

void Configure(Level level, spdlog::sink_ptr shown) {
    // The default logger is kept, with the sinks others joined to it; only the shown sink is swapped.
    // Called before other threads log.
    static spdlog::sink_ptr current;
    std::shared_ptr<spdlog::logger> logger = spdlog::default_logger();
    std::vector<spdlog::sink_ptr>& sinks = logger->sinks();
    if (!current && !sinks.empty())
        current = sinks.front(); // spdlog's own console sink, which writes to standard output
    shown->set_pattern("%H:%M:%S.%e %L %v");
    shown->set_level(ToSpdlog(level));
    if (auto found = std::find(sinks.begin(), sinks.end(), current); found != sinks.end())
        *found = shown;
    else
        sinks.insert(sinks.begin(), shown);
    current = std::move(shown);
    logger->set_level(ToSpdlog(level));
}

} // namespace Log
