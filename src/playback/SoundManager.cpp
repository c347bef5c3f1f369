/*
 * Loads clips asynchronously and turns them into child objects that play them. A voice or music
 * request asks the asset source for a clip, and the answer either moves the clip and its handle
 * into a new player or gives the handle back. Music keeps itself going: a track that ends calls
 * back into playMusic, which picks the next one from the table that LoadData filled, so no music
 * starts before that table has arrived. Stop breaks the chain by fading the existing players and
 * outdating requests whose clips are still loading.
 */
#include "playback/SoundManager.h"

#include <algorithm>
#include <charconv>

#include "loading/AssetAddress.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/Settings.h"
#include "playback/BundleSoundAssets.h"
#include "playback/MusicPlayer.h"
#include "playback/SoundPlayer.h"
#include "server/AccountManager.h"

namespace {

constexpr int LOAD_TOTAL = 2;

// A stored switch of any positive value is on.
float StoredVolume(const char* key, float full) { return Settings::GetFloat(key, 1.0f) > 0 ? full : 0.0f; }

// Splits at any one of the separator characters and drops empty parts, so "\r\n" line ends and
// doubled slashes leave no blanks: "UI//a.mp3" split at "/\\" gives "UI" and "a.mp3".
std::vector<std::string> SplitAny(const std::string& text, std::string_view separators) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find_first_of(separators, begin);
        if (end == std::string::npos)
            end = text.size();
        if (end > begin)
            parts.push_back(text.substr(begin, end - begin));
        // When no separator was left, end is the text size, so begin passes it by one and the loop
        // ends.
        begin = end + 1;
    }
    return parts;
}

} // namespace

void SoundManager::Awake() {
    SingletonBehaviour::Awake();
    // A setting that was never stored reads as 1, so sound starts switched on.
    soundVolume = StoredVolume(SOUND_VOLUME, SOUND_MAX);
    musicVolume = StoredVolume(MUSIC_VOLUME, MUSIC_MAX);
    videoVolume = StoredVolume(VIDEO_VOLUME, VIDEO_MAX);
    // Only a root object is marked to survive scene loads; as a child, this one shares the life of
    // its parent.
    if (!gameObject().parent())
        gameObject().DontDestroyOnLoad();
    gameObject().AddComponent<AudioListener>();
    assets = std::make_shared<BundleSoundAssets>();
}

void SoundManager::OnDestroy() {
    SingletonBehaviour::OnDestroy();
    // onStop is static and outlives this object, so listeners left from this run are dropped here
    // instead of reaching the next instance.
    onStop.Clear();
    clickTask.Release();
}

void SoundManager::SetAssets(std::shared_ptr<SoundAssets> source) { assets = std::move(source); }

void SoundManager::LoadData(LoadReport callback) {
    loadReport = std::move(callback);
    // The count is reset and the first report made before anything is requested, because the
    // source may answer at once, inside LoadClip.
    loadCount = 0;
    if (loadReport)
        loadReport(LOAD_TOTAL, 0);
    Ref<SoundManager> self(this);
    // The callback keeps its own share of the source, so a clip that arrives after this object is
    // gone can still have its handle taken back.
    std::shared_ptr<SoundAssets> source = assets;
    assets->LoadClip(CLICK_BUNDLE, CLICK_PATH,
                     [self, source](std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle) {
                         if (self)
                             self->onClickLoaded(std::move(clip), std::move(handle));
                         else
                             source->Release(handle);
                     });
    // A text load hands over no handle, so a late answer leaves nothing to give back.
    assets->LoadText(MUSIC_TABLE_BUNDLE, MUSIC_TABLE_PATH, Guarded(this, &SoundManager::onTableLoaded));
}

void SoundManager::onClickLoaded(std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle) {
    // Gives back the handle of an earlier LoadData; on the first load there is none and nothing
    // happens.
    clickTask.Release();
    clickTask = SoundHandle{assets, std::move(handle)};
    button_click = std::move(clip);
    if (!button_click)
        Log::Warn("click sound {} missing from bundle {}", CLICK_PATH, CLICK_BUNDLE);
    reportLoaded();
}

void SoundManager::onTableLoaded(const std::optional<std::string>& text) {
    if (text) {
        Log::Info("{}", *text);
        bgmDict = ParseMusicTable(*text);
    } else {
        Log::Warn("music table {} missing from bundle {}", MUSIC_TABLE_PATH, MUSIC_TABLE_BUNDLE);
    }
    reportLoaded();
}

// Runs for a missing asset too, so the count still reaches 2 and a caller waiting for it is not
// held up by a lost click sound or table.
void SoundManager::reportLoaded() {
    ++loadCount;
    if (loadReport)
        loadReport(LOAD_TOTAL, loadCount);
}

// "Match/a.mp3" and "Match\b.mp3" give Match -> {a.mp3, b.mp3}. A line with fewer than two parts
// is skipped, and parts after the second are ignored. A repeated line stays in the list twice,
// which doubles that track's chance of being drawn.
SoundManager::MusicTable SoundManager::ParseMusicTable(const std::string& text) {
    MusicTable table;
    for (const std::string& line : SplitAny(text, "\r\n")) {
        std::vector<std::string> parts = SplitAny(line, "/\\");
        if (parts.size() < 2)
            continue;
        table[parts[0]].push_back(parts[1]);
    }
    return table;
}

// The 0..1 value is stored and the scaled one kept: 1 gives 0.5. Effects already playing keep
// their volume, as a SoundPlayer reads it once when it starts.
void SoundManager::SetSound(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    Settings::SetFloat(SOUND_VOLUME, volume);
    soundVolume = volume * SOUND_MAX;
}

void SoundManager::SetMusic(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    Settings::SetFloat(MUSIC_VOLUME, volume);
    musicVolume = volume * MUSIC_MAX;
}

void SoundManager::OnClick() {
    if (button_click)
        playOnce(button_click, SoundHandle{}); // The click stays loaded; its player holds no handle.
}

void SoundManager::Play(int voiceNumber) {
    const AccountManager* account = AccountManager::Instance();
    const bool isMale = account && account->Current() && account->Current()->IsMale();
    const std::string voice = isMale ? "man" : "woman";
    const auto [bundle, path] = AssetAddress::Of("Audio/Effect/" + voice, std::to_string(voiceNumber), ".mp3");
    Ref<SoundManager> self(this);
    std::shared_ptr<SoundAssets> source = assets;
    assets->LoadClip(bundle, path, [self, source](std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle) {
        if (self)
            self->onVoiceLoaded(std::move(clip), std::move(handle));
        else
            source->Release(handle);
    });
}

void SoundManager::Play(const std::string& voiceName) {
    int number = 0;
    const char* end = voiceName.data() + voiceName.size();
    std::from_chars_result read = std::from_chars(voiceName.data(), end, number);
    // The whole text must be a number that fits an int: "12" plays clip 12, while "12a", an empty
    // name and an overflowing number all play clip 0.
    if (read.ec != std::errc() || read.ptr != end)
        number = 0;
    Play(number);
}

void SoundManager::onVoiceLoaded(std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle) {
    SoundHandle held{assets, std::move(handle)};
    if (!clip) {
        held.Release();
        return;
    }
    playOnce(std::move(clip), std::move(held));
}

void SoundManager::playOnce(std::shared_ptr<const AudioClip> clip, SoundHandle handle) {
    GameObject::Create("SoundPlayer", gameObject())
        .AddComponent<SoundPlayer>()
        .Play(std::move(clip), std::move(handle));
}

std::string SoundManager::MusicGroup(GameType type) {
    switch (type) {
    case GameType::FTP:
    case GameType::Training: return "Training";
    case GameType::Course:
    case GameType::DiyCourse: return "Course";
    case GameType::Grade:
    case GameType::Champion:
    case GameType::FriendPK:
    case GameType::TeamPK: return "Match";
    // Unknown leaves the switch, as would a value without a case, and gets the UI group.
    case GameType::Unknown: break;
    }
    return "UI";
}

void SoundManager::Play(GameType type, float delay) { playMusic(type, delay, true); }

void SoundManager::playMusic(GameType type, float delay, bool isAnnounced) {
    Log::Info("Music Player Play {}, {}", ToString(type), delay);
    const std::string group = MusicGroup(type);
    Log::Info("Music Player Play {}, {}, {}", ToString(type), delay, group);
    // A group without tracks starts nothing, and since no player is made, nothing asks for a next
    // track either.
    auto found = bgmDict.find(group);
    if (found == bgmDict.end() || found->second.empty())
        return;
    const std::vector<std::string>& files = found->second;
    // The index must stay below the size, so this relies on Random::Range leaving out its upper
    // bound: 3 files give 0 to 2. The check above rules out an empty range.
    const std::string& file = files[static_cast<std::size_t>(Random::Range(0, static_cast<int>(files.size())))];
    Ref<SoundManager> self(this);
    std::shared_ptr<SoundAssets> source = assets;
    // Copied into the callback, so the answer can tell whether Stop was called while the clip was
    // loading.
    const std::uint64_t generation = musicGeneration;
    // The listed file names carry their extension.
    const auto [bundle, path] = AssetAddress::Of("Audio/BGM/" + group, file, "");
    assets->LoadClip(bundle, path,
                     [self, source, type, delay, generation, isAnnounced](std::shared_ptr<const AudioClip> clip,
                                                                          LoadTaskHandle handle) {
                         if (self)
                             self->onMusicLoaded(std::move(clip), std::move(handle), type, delay, generation,
                                                 isAnnounced);
                         else
                             source->Release(handle);
                     });
}

void SoundManager::onMusicLoaded(std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle, GameType type,
                                 float delay, std::uint64_t generation, bool isAnnounced) {
    SoundHandle held{assets, std::move(handle)};
    Log::Info("Music Player Clip {}", clip ? clip->name() : "null");
    if (!clip) {
        held.Release();
        return;
    }
    // Requested at generation 4, with Stop moving it to 5 before the clip arrives: 4 differs from
    // 5, so the handle goes back and no player is made.
    if (generation != musicGeneration) {
        Log::Info("Music Player Clip {} came after Stop; not played", clip->name());
        held.Release();
        return;
    }
    MusicPlayer& player = GameObject::Create("MusicPlayer", gameObject()).AddComponent<MusicPlayer>();
    player.isAnnounced = isAnnounced;
    // A track that ends by itself asks for the next one of its group.
    player.Play(std::move(clip), std::move(held), FADE_TIME, type, delay, Guarded(this, &SoundManager::onTrackEnded));
}

void SoundManager::onTrackEnded(GameType next, float wait) { playMusic(next, wait, false); }

// Raising onStop reaches only the players that already exist; moving the generation on covers
// clips still loading. A stopped player gives no end notice, so no next track follows.
void SoundManager::Stop() {
    if (!gameObject().GetComponentsInChildren<MusicPlayer>().empty())
        Trace::Line("music stopped");
    ++musicGeneration;
    onStop.Raise(FADE_TIME);
}
