#include "platform/log/Trace.h"

#include <cstdio>

#include "platform/log/Log.h"

namespace {

bool isEnabled = false;
std::function<void(const std::string&)> sink;

} // namespace

namespace Trace {

void Enable(bool value) { isEnabled = value; }
bool IsEnabled() { return isEnabled || static_cast<bool>(sink); }

void Line(const std::string& text) {
    if (sink) {
        sink(text);
        return;
    }
    if (!isEnabled)
        return;
    // One line each, also when a dialog's text from a server holds line breaks.
    const std::string shown = Log::OneLine(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void SetSink(std::function<void(const std::string&)> value) { sink = std::move(value); }

} // namespace Trace
