/*
 * Implements the in-memory assets, the log capture and the fixture that the sound tests share. A
 * test adds clips and texts, and the service's requests look them up at once but are answered
 * through the main thread, in the next frame or after AnswerHeld. Clip handles are tracked from
 * request to release, so tests can see what the service still holds. The fixture sets up the
 * settings folder before a test and raises a restart after it.
 */
#include "SoundTestSupport.h"

#include <algorithm>
#include <fstream>

#include <spdlog/spdlog.h>

#include "base/RestartNotice.h"
#include "loading/ResourceManager.h"
#include "platform/audio/SoundFileBytes.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/core/Random.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "playback/MusicPlayer.h"
#include "playback/SoundPlayer.h"
#include "support/LogCapture.h"

namespace {

// The loader's handles are its tasks; any ILoadTask serves as a handle here.
class MemoryHandle final : public ILoadTask {};

} // namespace

// The clip is named after the file without its extension: "Assets/Audio/Effect/click.wav" becomes
// "click.wav" and then "click". The failing ASSERT leaves only this function, so the test goes on
// without the clip.
void MemorySoundAssets::AddClip(const std::string& bundle, const std::string& path, double seconds) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    Result<std::shared_ptr<const AudioClip>> clip = AudioClip::Decode(name, SoundFileBytes::SilentWav(seconds));
    ASSERT_TRUE(clip) << clip.error().message;
    clips[{bundle, path}] = *clip;
}

void MemorySoundAssets::AddText(const std::string& bundle, const std::string& path, std::string text) {
    texts[{bundle, path}] = std::move(text);
}

void MemorySoundAssets::LoadClip(const std::string& bundle, const std::string& path, ClipLoaded done) {
    requested.push_back(path);
    // The lookup happens at request time, so a clip added later does not change an answer already
    // on its way. An unknown key gives a null clip but still a handle that counts as handed out.
    auto found = clips.find({bundle, path});
    std::shared_ptr<const AudioClip> clip = found == clips.end() ? nullptr : found->second;
    LoadTaskHandle handle = std::make_shared<MemoryHandle>();
    handedOut.insert(handle.get());
    // The sets compare raw addresses. Keeping each handle alive stops a freed address from being
    // reused, which would make two handles look like one.
    keepAlive.push_back(handle);
    answer([done = std::move(done), clip, handle] { done(clip, handle); });
}

void MemorySoundAssets::LoadText(const std::string& bundle, const std::string& path, TextLoaded done) {
    requested.push_back(path);
    auto found = texts.find({bundle, path});
    // A missing text is nullopt, which differs from a text that was added empty.
    std::optional<std::string> text = found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
    answer([done = std::move(done), text] { done(text); });
}

void MemorySoundAssets::Release(const LoadTaskHandle& handle) {
    // The set counts a handle once, however often it is released.
    if (handle)
        released.insert(handle.get());
}

// The reply is posted, not called here, so the requester's own call has returned before its
// callback runs.
void MemorySoundAssets::answer(std::function<void()> reply) {
    if (isHoldingAnswers)
        held.push_back(std::move(reply));
    else
        MainThread::Post(std::move(reply));
}

void MemorySoundAssets::AnswerHeld() {
    // The list is moved out first, and clear then makes the moved-from vector certainly empty.
    // Replies keep their request order. The holding flag is left as it is, so later requests are
    // still held while it is set.
    std::vector<std::function<void()>> replies = std::move(held);
    held.clear();
    for (std::function<void()>& reply : replies)
        MainThread::Post(std::move(reply));
}

// The ring keeps the last 4096 lines and drops older ones, so Count sees no more than these. The
// pattern "%v" leaves the bare message, without time or level, which lets lines be compared whole.
SoundLog::SoundLog() : sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
    sink->set_pattern("%v");
    LogCapture::AddSink(sink);
}

SoundLog::~SoundLog() { LogCapture::RemoveSink(sink); }

int SoundLog::Count(const std::string& line) const {
    int count = 0;
    // Taken by copy because the line ending that the formatter adds is trimmed off before
    // comparing.
    for (std::string logged : sink->last_formatted()) {
        while (!logged.empty() && (logged.back() == '\n' || logged.back() == '\r'))
            logged.pop_back();
        count += logged == line ? 1 : 0;
    }
    return count;
}

bool SoundLog::Contains(const std::string& line) const { return Count(line) > 0; }

SoundTest::SoundTest() {
    // The folder is set before the reload, so that settings are read from the new folder and not
    // kept from the previous test.
    DataFolder::Set(folder.Path());
    Settings::Reload();
    // A fixed seed makes random choices repeat from run to run.
    Random::Seed(7);
}

// Runs before the members and the engine base are destroyed, so the frame after the restart still
// has an engine and assets to work with.
SoundTest::~SoundTest() {
    RestartNotice().Raise();
    Step();
    MainThread::Clear();
}

std::filesystem::path SoundTest::WriteLocalMovie(const std::string& fileName, double seconds) {
    ResourceManager& resources = ResourceManager::Initialize();
    // The local path is asked for only after the root and version are selected.
    resources.Select(MOVIE_ROOT, "3.2.2");
    const std::optional<std::filesystem::path> path = resources.LocalMoviePath(fileName);
    EXPECT_TRUE(path) << fileName;
    if (!path)
        return {};
    std::filesystem::create_directories(path->parent_path());
    const SoundFileBytes::Bytes bytes = SoundFileBytes::Mp4(seconds, 30);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a caller opens it.
    std::ofstream(*path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return *path;
}

SoundManager& SoundTest::LoadedManager(const std::string& table) {
    // The click and table must be added before LoadData, as requests look them up at once. One
    // Step then delivers both answers.
    assets->AddClip(SoundManager::CLICK_BUNDLE, SoundManager::CLICK_PATH, 0.2);
    assets->AddText(SoundManager::MUSIC_TABLE_BUNDLE, SoundManager::MUSIC_TABLE_PATH, table);
    SoundManager& manager = SoundManager::Initialize();
    manager.SetAssets(assets);
    manager.LoadData([this](int, int done) { loadedCount = done; });
    Step();
    EXPECT_EQ(loadedCount, 2);
    return manager;
}

std::vector<MusicPlayer*> SoundTest::MusicPlayers() const {
    const SoundManager* manager = SoundManager::Instance();
    // Without a service the list is empty, so tests can also ask after a restart.
    return manager ? manager->gameObject().GetComponentsInChildren<MusicPlayer>() : std::vector<MusicPlayer*>{};
}

std::vector<SoundPlayer*> SoundTest::SoundPlayers() const {
    const SoundManager* manager = SoundManager::Instance();
    return manager ? manager->gameObject().GetComponentsInChildren<SoundPlayer>() : std::vector<SoundPlayer*>{};
}
