#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

// The platform log: one formatted line per call, with a level. Never pass tokens,
// credentials or request bodies here.
namespace Log {

template<typename... Args> void Debug(fmt::format_string<Args...> format, Args&&... args) {
    spdlog::debug(format, std::forward<Args>(args)...);
}
template<typename... Args> void Info(fmt::format_string<Args...> format, Args&&... args) {
    spdlog::info(format, std::forward<Args>(args)...);
}
template<typename... Args> void Warn(fmt::format_string<Args...> format, Args&&... args) {
    spdlog::warn(format, std::forward<Args>(args)...);
}
template<typename... Args> void Error(fmt::format_string<Args...> format, Args&&... args) {
    spdlog::error(format, std::forward<Args>(args)...);
}

// The text with every control byte (line breaks, escapes) written as \\xNN, so that it shows as
// one line whatever a server or peer put in it.
std::string OneLine(std::string_view text);

enum class Level { Debug, Info, Warn, Error, Off };
// Lines at the level and above go to standard error, one line each: control bytes in a message
// are shown as \xNN. The trace owns standard output.
void Configure(Level level);
// The same with another sink in standard error's place, so that a test sees what a person would.
void Configure(Level level, spdlog::sink_ptr shown);

} // namespace Log
