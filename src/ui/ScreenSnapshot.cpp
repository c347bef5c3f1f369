#include "ui/ScreenSnapshot.h"

#include <cctype>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "loading/ResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/media/ImageDecoder.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/SvgSnapshot.h"
#include "ui/LoadUI.h"
#include "ui/UIViewRoot.h"

namespace {

struct State {
    std::filesystem::path folder;
    bool isEnabled = false;
    int written = 0;
    std::string pending; // What changed this frame; empty when nothing did.
    Subscription opened;
    Subscription closed;
    Subscription progressed;
    Subscription frameEnd;
    std::map<std::string, std::shared_ptr<const Texture>> assetFiles; // pictures read from the assets folder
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

// A template's sprite "Assets/<folder>/<file>": the picture its folder's bundle holds once it is in
// service, before that (the built-in loading view) the same file of the read-only assets folder.
std::shared_ptr<const Texture> FindPicture(const std::string& spriteName) {
    constexpr std::string_view ROOT = "Assets/";
    const std::size_t slash = spriteName.find_last_of('/');
    if (!spriteName.starts_with(ROOT) || slash == std::string::npos || slash <= ROOT.size())
        return nullptr;
    if (ResourcesLoader* loader = ResourcesLoader::Instance()) {
        const std::string bundle = spriteName.substr(ROOT.size(), slash - ROOT.size());
        if (std::shared_ptr<const Sprite> sprite = loader->FindAsset<Sprite>(bundle, spriteName);
            sprite && sprite->texture)
            return sprite->texture;
    }
    auto [cached, isNew] = Current().assetFiles.try_emplace(spriteName);
    if (isNew) {
        Result<std::string> bytes = Files::ReadText(DataFolder::Assets() / spriteName.substr(ROOT.size()));
        Result<Texture> decoded = bytes ? ImageDecoder::Decode(*bytes) : Result<Texture>(bytes.error());
        if (decoded)
            cached->second = std::make_shared<const Texture>(std::move(*decoded));
    }
    return cached->second;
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
    state.progressed = LoadUI::OnProgressTenth.Subscribe([](int tenth) { Note(fmt::format("loading-{}0", tenth)); });
    SvgSnapshot::SetPictureFinder(FindPicture);
    return Ok{};
}

void ScreenSnapshot::Disable() {
    State& state = Current();
    state.isEnabled = false;
    state.pending.clear();
    state.opened.Release();
    state.closed.Release();
    state.progressed.Release();
    state.frameEnd.Release();
    state.assetFiles.clear();
    SvgSnapshot::SetPictureFinder(nullptr);
}

void ScreenSnapshot::Mark(const std::string& what) { Note(SafeName(what)); }

bool ScreenSnapshot::IsEnabled() { return Current().isEnabled; }

int ScreenSnapshot::WrittenCount() { return Current().written; }

Result<void> ScreenSnapshot::Write(const std::filesystem::path& file, const std::string& title) {
    return Files::WriteAtomically(file, SvgSnapshot::Render(title));
}
