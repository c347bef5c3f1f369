#include "ui/ScreenSnapshot.h"

#include <cctype>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/SvgSnapshot.h"
#include "ui/UIViewRoot.h"

namespace {

struct State {
    std::filesystem::path folder;
    bool isEnabled = false;
    int written = 0;
    std::string pending; // What changed this frame; empty when nothing did.
    Subscription opened;
    Subscription closed;
    Subscription frameEnd;
    std::weak_ptr<int> engineMarker;
};

State& Current() {
    static State state;
    return state;
}

void WritePending() {
    State& state = Current();
    if (state.pending.empty())
        return;
    std::string what = std::move(state.pending);
    state.pending.clear();
    ++state.written;
    std::filesystem::path file = state.folder / fmt::format("{:04d}-{}.svg", state.written, what);
    if (Result<void> done = ScreenSnapshot::Write(file, what); !done)
        Log::Warn("snapshot {} not written: {}", file.string(), done.error().message);
}

void Note(const std::string& what) {
    State& state = Current();
    if (!state.isEnabled || !Engine::HasCurrent())
        return;
    if (state.pending.empty())
        state.pending = what;
    // One hook on the current engine's frame end; a new engine gets a new one.
    if (state.engineMarker.expired()) {
        auto marker = std::make_shared<int>(0);
        state.engineMarker = marker;
        state.frameEnd = Engine::Current().OnFrameEnd.Subscribe([marker] { WritePending(); });
    }
}

std::string SafeName(const std::string& name) {
    std::string safe;
    for (char c : name)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return safe;
}

} // namespace

Result<void> ScreenSnapshot::Enable(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Error::Failed("cannot make snapshot folder " + folder.string() + ": " + error.message());
    State& state = Current();
    state.folder = folder;
    state.isEnabled = true;
    state.opened =
        UIViewRoot::OnViewOpened.Subscribe([](GameObject& view) { Note("opened-" + SafeName(view.name())); });
    state.closed =
        UIViewRoot::OnViewClosed.Subscribe([](const std::string& name) { Note("closed-" + SafeName(name)); });
    return Ok{};
}

void ScreenSnapshot::Disable() {
    State& state = Current();
    state.isEnabled = false;
    state.pending.clear();
    state.opened.Release();
    state.closed.Release();
    state.frameEnd.Release();
}

bool ScreenSnapshot::IsEnabled() { return Current().isEnabled; }

int ScreenSnapshot::WrittenCount() { return Current().written; }

Result<void> ScreenSnapshot::Write(const std::filesystem::path& file, const std::string& title) {
    return Files::WriteAtomically(file, SvgSnapshot::Render(title));
}
