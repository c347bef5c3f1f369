#include "platform/log/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace Log {

void Configure(Level level) {
    auto logger = spdlog::get("cyclegame");
    if (!logger)
        logger = spdlog::stderr_color_mt("cyclegame");
    logger->set_pattern("%H:%M:%S.%e %L %v");
    spdlog::set_default_logger(logger);
    switch (level) {
    case Level::Debug: spdlog::set_level(spdlog::level::debug); break;
    case Level::Info: spdlog::set_level(spdlog::level::info); break;
    case Level::Warn: spdlog::set_level(spdlog::level::warn); break;
    case Level::Error: spdlog::set_level(spdlog::level::err); break;
    case Level::Off: spdlog::set_level(spdlog::level::off); break;
    }
}

} // namespace Log
