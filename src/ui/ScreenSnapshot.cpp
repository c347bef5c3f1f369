#include "ui/ScreenSnapshot.h"

#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "loading/ResourcesLoader.h"
#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/media/ImageDecoder.h"
#include "platform/net/WebTransfers.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/SvgSnapshot.h"
#include "platform/ui/Tween.h"
#include "ui/LoadUI.h"
#include "ui/UIViewRoot.h"

namespace {

struct Settling {
    std::string what;            // the latest change that waits; empty when none does
    std::int64_t sinceTicks = 0; // unscaled engine ticks
    std::chrono::steady_clock::time_point since;
    std::string texts; // the texts on show at the last frame end that was otherwise settled
};

struct State {
    std::filesystem::path folder;
    bool isEnabled = false;
    int written = 0;
    int unsettled = 0;
    int awaited = 0;     // answers a screen shows it waits for
    std::string pending; // What changed this frame; empty when nothing did.
    Settling settling;
    std::string lastPicture; // the last picture written, drawn without its title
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

void WritePicture(const std::string& what) {
    State& state = Current();
    std::string drawn = SvgSnapshot::Render({});
    if (drawn == state.lastPicture)
        return;
    state.lastPicture = std::move(drawn);
    ++state.written;
    std::filesystem::path file = state.folder / fmt::format("{:04d}-{}.svg", state.written, what);
    if (Result<void> done = ScreenSnapshot::Write(file, what); !done)
        Log::Warn("snapshot {} not written: {}", file.string(), done.error().message);
}

// The texts of a picture, in drawing order: what a rider reads, without where it moves to.
std::string TextsOf(const std::string& svg) {
    std::string texts;
    for (std::size_t end = svg.find("</text>"); end != std::string::npos; end = svg.find("</text>", end + 1)) {
        const std::size_t start = svg.rfind('>', end);
        if (start != std::string::npos)
            texts.append(svg, start + 1, end - start - 1).push_back('\n');
    }
    return texts;
}

// Nothing moves on the screens and no answer is on its way; tweens and counts are waited for in
// game time, transfers and awaited answers (a server's) in real time.
bool IsSettled(const Settling& settling) {
    const State& state = Current();
    const double gameSeconds =
        static_cast<double>(Engine::Current().UnscaledTicks() - settling.sinceTicks) / Engine::TICKS_PER_SECOND;
    const bool isMoving = state.unsettled > 0 || Tweens::ActiveCount() > 0;
    if (isMoving && gameSeconds < ScreenSnapshot::SETTLE_BOUND_SECONDS)
        return false;
    const std::chrono::duration<double> realSeconds = Clocks::RealNow() - settling.since;
    if (state.awaited > 0 && realSeconds.count() < ScreenSnapshot::ANSWER_BOUND_SECONDS)
        return false;
    return WebTransfers::Instance().ActiveCount() == 0 || realSeconds.count() >= ScreenSnapshot::SETTLE_BOUND_SECONDS;
}

void WritePending() {
    State& state = Current();
    if (!state.pending.empty()) {
        std::string what = std::move(state.pending);
        state.pending.clear();
        WritePicture(what);
    }
    if (!state.settling.what.empty() && IsSettled(state.settling)) {
        // A screen fills its labels in the frames after it opens: it has settled once a frame
        // shows the same texts as the one before.
        std::string texts = TextsOf(SvgSnapshot::Render({}));
        const double gameSeconds = static_cast<double>(Engine::Current().UnscaledTicks() - state.settling.sinceTicks) /
                                   Engine::TICKS_PER_SECOND;
        if (texts != state.settling.texts && gameSeconds < ScreenSnapshot::SETTLE_BOUND_SECONDS) {
            state.settling.texts = std::move(texts);
            return;
        }
        std::string what = std::move(state.settling.what);
        state.settling = {};
        WritePicture(what);
    }
}

void HookFrameEnd() {
    State& state = Current();
    // One hook on the current engine's frame end; a new engine gets a new one.
    if (state.engineMarker.expired()) {
        auto marker = std::make_shared<int>(0);
        state.engineMarker = marker;
        state.frameEnd = Engine::Current().OnFrameEnd.Subscribe([marker] { WritePending(); });
    }
}

void Note(const std::string& what) {
    State& state = Current();
    if (!state.isEnabled || !Engine::HasCurrent())
        return;
    if (state.pending.empty())
        state.pending = what;
    HookFrameEnd();
}

// A change that is pictured once the screens settle; a later change before that takes its place
// (the picture shows the state after both), except that a closing keeps an opening's name.
void NoteSettling(const std::string& what) {
    State& state = Current();
    if (!state.isEnabled || !Engine::HasCurrent())
        return;
    // The picture keeps the name of the screen that opened, when another closed after it.
    const bool isKeptName = what.starts_with("closed-") && state.settling.what.starts_with("opened-");
    state.settling = {
        isKeptName ? state.settling.what : what, Engine::Current().UnscaledTicks(), Clocks::RealNow(), {}};
    HookFrameEnd();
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
        UIViewRoot::OnViewOpened.Subscribe([](GameObject& view) { NoteSettling("opened-" + SafeName(view.name())); });
    state.closed =
        UIViewRoot::OnViewClosed.Subscribe([](const std::string& name) { NoteSettling("closed-" + SafeName(name)); });
    state.progressed = LoadUI::OnProgressTenth.Subscribe([](int tenth) { Note(fmt::format("loading-{}0", tenth)); });
    SvgSnapshot::SetPictureFinder(FindPicture);
    return Ok{};
}

void ScreenSnapshot::Disable() {
    State& state = Current();
    state.isEnabled = false;
    state.pending.clear();
    state.settling = {};
    state.lastPicture.clear();
    state.opened.Release();
    state.closed.Release();
    state.progressed.Release();
    state.frameEnd.Release();
    state.assetFiles.clear();
    SvgSnapshot::SetPictureFinder(nullptr);
}

void ScreenSnapshot::Mark(const std::string& what) { Note(SafeName(what)); }

void ScreenSnapshot::MarkSettled(const std::string& what) { NoteSettling(SafeName(what)); }

void ScreenSnapshot::Flush() {
    State& state = Current();
    if (!state.isEnabled || state.settling.what.empty())
        return;
    std::string what = std::move(state.settling.what);
    state.settling.what.clear();
    WritePicture(what);
}

ScreenSnapshot::Unsettled::Unsettled(Wait what) : waited(what) {
    ++(waited == Wait::Count ? Current().unsettled : Current().awaited);
}

ScreenSnapshot::Unsettled::~Unsettled() { --(waited == Wait::Count ? Current().unsettled : Current().awaited); }

int ScreenSnapshot::UnsettledCount() { return Current().unsettled; }

bool ScreenSnapshot::IsSettling() { return Current().isEnabled && !Current().settling.what.empty(); }

bool ScreenSnapshot::IsEnabled() { return Current().isEnabled; }

int ScreenSnapshot::WrittenCount() { return Current().written; }

Result<void> ScreenSnapshot::Write(const std::filesystem::path& file, const std::string& title) {
    return Files::WriteAtomically(file, SvgSnapshot::Render(title));
}
