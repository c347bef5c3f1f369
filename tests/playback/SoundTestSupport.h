#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "platform/audio/AudioClip.h"
#include "playback/SoundAssets.h"
#include "playback/SoundManager.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

// Clips and texts held in memory under (bundle, path), made from real WAV bytes. Answers come
// at the start of the next frame, as the bundle loader's do, or when the test releases them.
class MemorySoundAssets final : public SoundAssets {
public:
    void AddClip(const std::string& bundle, const std::string& path, double seconds);
    void AddText(const std::string& bundle, const std::string& path, std::string text);

    void LoadClip(const std::string& bundle, const std::string& path, ClipLoaded done) override;
    void LoadText(const std::string& bundle, const std::string& path, TextLoaded done) override;
    void Release(const LoadTaskHandle& handle) override;

    // Answers wait for AnswerHeld while this is set.
    bool isHoldingAnswers = false;
    void AnswerHeld();

    std::vector<std::string> requested; // asset paths in request order
    int HandlesOut() const { return static_cast<int>(handedOut.size() - released.size()); }
    int ReleasedCount() const { return static_cast<int>(released.size()); }

private:
    void answer(std::function<void()> reply);

    std::map<std::pair<std::string, std::string>, std::shared_ptr<const AudioClip>> clips;
    std::map<std::pair<std::string, std::string>, std::string> texts;
    std::vector<std::function<void()>> held;
    std::set<const ILoadTask*> handedOut;
    std::set<const ILoadTask*> released;
    std::vector<LoadTaskHandle> keepAlive;
};

// Keeps the log's lines while it lives.
class SoundLog {
public:
    SoundLog();
    ~SoundLog();
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    bool Contains(const std::string& line) const;
    int Count(const std::string& line) const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
};

// An engine, a fresh settings folder, a sound service on memory assets, and a restart at the end
// so that no service outlives the test.
class SoundTest : public EngineTest {
protected:
    SoundTest();
    ~SoundTest() override;

    // The service with the music table and click loaded.
    SoundManager& LoadedManager(const std::string& table);
    // Writes a course video of that length (30 frames a second) where ResourceManager::LoadMovie
    // finds its local copy, the facade made and pointed at MOVIE_ROOT first; returns the copy.
    std::filesystem::path WriteLocalMovie(const std::string& fileName, double seconds);
    static constexpr const char* MOVIE_ROOT = "http://127.0.0.1:1/res";
    std::vector<class MusicPlayer*> MusicPlayers() const;
    std::vector<class SoundPlayer*> SoundPlayers() const;

    TempDir folder;
    std::shared_ptr<MemorySoundAssets> assets = std::make_shared<MemorySoundAssets>();
    SoundLog log;
    int loadedCount = 0;
};
