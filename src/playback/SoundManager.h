#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/GameType.h"
#include "base/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "playback/SoundAssets.h"

class AudioClip;

// The one sound service: the effect, music and video volumes with their stored settings, the
// click sound, numbered voice clips, and background music by game type, one random track of the
// type's group after another until Stop. Every sound plays on its own player object under this
// one, which also carries the audio listener. Made by the start-up driver; kept across scene
// loads, destroyed by a restart.
class SoundManager final : public SingletonBehaviour<SoundManager> {
public:
    static constexpr const char* SOUND_VOLUME = "SOUND_VOLUME"; // effects on/off
    static constexpr const char* MUSIC_VOLUME = "MUSIC_VOLUME"; // music on/off
    static constexpr const char* VIDEO_VOLUME = "VIDEO_VOLUME"; // course-video sound, only read
    static constexpr float SOUND_MAX = 0.5f;
    static constexpr float MUSIC_MAX = 0.7f;
    static constexpr float VIDEO_MAX = 1.0f;
    static constexpr float FADE_TIME = 3.0f; // seconds, the music fade of Play and Stop

    static constexpr const char* CLICK_BUNDLE = "Audio/Effect/Click";
    static constexpr const char* CLICK_PATH = "Assets/Audio/Effect/click.wav";
    static constexpr const char* MUSIC_TABLE_BUNDLE = "Audio/BGM/sound";
    static constexpr const char* MUSIC_TABLE_PATH = "Assets/Audio/BGM/sound.txt";

    using MusicTable = std::map<std::string, std::vector<std::string>>; // group -> track files, in table order
    using LoadReport = std::function<void(int total, int count)>;

    // Every music player listens while it exists; the argument is the fade in seconds.
    static inline Event<float> onStop;

    // Loads the click clip and the music table. Reports (2, 0) at once, then (2, count) after
    // each of the two answers, in whichever order they come; nothing after a restart.
    void LoadData(LoadReport callback);

    // 0..1 switches, stored; the volumes in force are these times SOUND_MAX and MUSIC_MAX.
    void SetSound(float volume);
    void SetMusic(float volume); // Playing tracks follow at their fade rate.
    float SoundVolume() const { return soundVolume; }
    float MusicVolume() const { return musicVolume; }
    float VideoVolume() const { return videoVolume; }

    // The click, once; nothing before it is loaded.
    void OnClick();
    // Voice clip number n in the voice of the current account's sex (female without an account).
    void Play(int voiceNumber);
    // The name read as a decimal number (0 when it is not one).
    void Play(const std::string& voiceName);
    // The music of the game type's group after delay seconds; it goes on track after track.
    void Play(GameType type, float delay);
    // Every music track fades out over FADE_TIME; music whose clip is still loading never starts.
    void Stop();

    // The group whose tracks play for a game type.
    static std::string MusicGroup(GameType type);
    // Lines "group/file" or "group\file"; see LoadData.
    static MusicTable ParseMusicTable(const std::string& text);

    // Where clips come from; the bundles unless replaced (before LoadData).
    void SetAssets(std::shared_ptr<SoundAssets> source);

    const std::shared_ptr<const AudioClip>& ButtonClick() const { return button_click; }
    const MusicTable& BgmDict() const { return bgmDict; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onClickLoaded(std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle);
    void onTableLoaded(const std::optional<std::string>& text);
    void reportLoaded();
    void onVoiceLoaded(std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle);
    void playMusic(GameType type, float delay, bool isAnnounced);
    // A track that ended by itself: the next one of its group, not announced.
    void onTrackEnded(GameType next, float wait);
    void onMusicLoaded(std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle, GameType type, float delay,
                       std::uint64_t generation, bool isAnnounced);
    void playOnce(std::shared_ptr<const AudioClip> clip, SoundHandle handle);

    std::shared_ptr<const AudioClip> button_click;
    SoundHandle clickTask; // kept for the whole run
    MusicTable bgmDict;
    LoadReport loadReport;
    int loadCount = 0;
    float soundVolume = SOUND_MAX;
    float musicVolume = MUSIC_MAX;
    float videoVolume = VIDEO_MAX;
    std::shared_ptr<SoundAssets> assets;
    std::uint64_t musicGeneration = 0; // Stop moves it on, so clips requested before are dropped.
};
