#pragma once

#include <functional>
#include <string>
#include <utility>

#include <fmt/format.h>

// What a rider would see, one line each, for --trace: screens, dialogs, toasts, progress, readouts.
namespace Trace {

void Enable(bool value);
bool IsEnabled();
void Line(const std::string& text);
// Tests can read the lines instead of standard output.
void SetSink(std::function<void(const std::string&)> sink);

template<typename... Args> void Linef(fmt::format_string<Args...> format, Args&&... args) {
    if (IsEnabled())
        Line(fmt::format(format, std::forward<Args>(args)...));
}

} // namespace Trace
