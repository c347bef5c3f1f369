#include "platform/log/Log.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace {

// The message as one line (Log::OneLine): it may carry a text a server or a peer sent, and a
// line break or terminal escape in it must not forge or hide lines.
class EscapedMessage final : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& message, const std::tm&, spdlog::memory_buf_t& line) override {
        const std::string shown = Log::OneLine(std::string_view(message.payload.data(), message.payload.size()));
        line.append(shown.data(), shown.data() + shown.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<EscapedMessage>(); }
};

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

std::string OneLine(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            fmt::format_to(std::back_inserter(shown), "\\x{:02x}", byte);
        else
            shown.push_back(c);
    }
    return shown;
}

void Configure(Level level) { Configure(level, std::make_shared<spdlog::sinks::stderr_color_sink_mt>()); }

void Configure(Level level, spdlog::sink_ptr shown) {
    // The default logger is kept, with the sinks others joined to it; only the shown sink is swapped.
    // Called before other threads log.
    static spdlog::sink_ptr current;
    std::shared_ptr<spdlog::logger> logger = spdlog::default_logger();
    std::vector<spdlog::sink_ptr>& sinks = logger->sinks();
    if (!current && !sinks.empty())
        current = sinks.front(); // spdlog's own console sink, which writes to standard output
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    formatter->add_flag<EscapedMessage>('*').set_pattern("%H:%M:%S.%e %L %*");
    shown->set_formatter(std::move(formatter));
    shown->set_level(ToSpdlog(level));
    if (auto found = std::find(sinks.begin(), sinks.end(), current); found != sinks.end())
        *found = shown;
    else
        sinks.insert(sinks.begin(), shown);
    current = std::move(shown);
    logger->set_level(ToSpdlog(level));
}

} // namespace Log
