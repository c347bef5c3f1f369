/*
 * Updates a rider's profile fields and fetches the head icon, which lives in a shared state
 * outside the record. LoadResource starts a download that holds this state weakly;
 * onIconDownloaded then fills it with the downloaded sprite or a built-in picture and calls back.
 * Releasing the icon drops this record's share, so a late answer finds the state gone unless a
 * copy still holds it. After UpdateInfo changes the address, HeadSprite gives none until
 * LoadResource runs again.
 */
#include "server/CharacterInfo.h"

#include <algorithm>
#include <exception>

#include "loading/ResourcesLoader.h"
#include "platform/log/Log.h"
#include "platform/ui/Utf8.h"
#include "server/ConfigAssets.h"
#include "server/ConfigManager.h"
#include "transport/HttpUtility.h"

namespace {

// Bytes taken by the first count characters of a UTF-8 text, and whether more follow. A bad
// subsequence counts as the one character it is shown as.
std::pair<std::size_t, bool> Utf8Prefix(std::string_view text, std::size_t count) {
    // Seven three-byte characters with a count of 6 give 18 of 21 bytes and true; exactly six give
    // 18 and false. Stepping by whole characters keeps the cut from splitting one.
    std::size_t bytes = 0;
    for (std::size_t characters = 0; bytes < text.size() && characters < count; ++characters)
        bytes += Utf8::Next(text.substr(bytes)).length;
    return {bytes, bytes < text.size()};
}

} // namespace

void CharacterInfo::UpdateInfo(const CharacterInfo& other) {
    // Must run before headIcon is overwritten below; compared afterwards, the addresses would
    // always match and the old picture would stay.
    if (other.headIcon != headIcon)
        ReleaseIcon();
    sex = other.sex;
    height = other.height;
    weight = other.weight;
    regionCity = other.regionCity;
    title = other.title;
    userName = other.userName;
    age = other.age;
    level = other.level;
    surplusExp = other.surplusExp;
    beforeNeedExp = other.beforeNeedExp;
    bloodType = other.bloodType;
    constellation = other.constellation;
    content = other.content;
    educationLevel = other.educationLevel;
    eventLevel = other.eventLevel;
    experience = other.experience;
    headIcon = other.headIcon;
    marriage = other.marriage;
    money = other.money;
    occupation = other.occupation;
    race = other.race;
    createdAt = other.createdAt;
    updatedAt = other.updatedAt;
}

void CharacterInfo::UpdateBody(const std::string& heightText, const std::string& weightText) {
    height = heightText;
    weight = weightText;
}

std::string CharacterInfo::UserNameEllipsis() const {
    auto [bytes, isLonger] = Utf8Prefix(userName, NAME_ELLIPSIS_LENGTH);
    const std::string_view shown = std::string_view(userName).substr(0, bytes);
    // Sanitized after the cut, because the byte count was measured on the raw name and
    // replacements could change its length.
    return isLonger ? Utf8::Sanitize(shown) + "..." : Utf8::Sanitize(shown);
}

namespace {

constexpr const char* ICON_BUNDLE = "Textures/Configs/Icons";

std::shared_ptr<const Sprite> BuiltInHead(bool isMale) {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    if (!loader)
        return nullptr;
    const std::string name = isMale ? "manhead" : "womanhead";
    return loader->FindAsset<Sprite>(ICON_BUNDLE, "Assets/Textures/Configs/Icons/" + name + ".png");
}

} // namespace

void CharacterInfo::OnDeserialized() { icon.reset(); }

void CharacterInfo::ReleaseIcon() { icon.reset(); }

std::shared_ptr<const Sprite> CharacterInfo::TitleSprite() const { return ConfigManager::TitleBadge(title); }

void CharacterInfo::LoadResource(IconCallback callback) {
    // A built-in picture leaves fileReady false and so does not end here. This callback runs
    // before LoadResource returns.
    if (icon && icon->sprite && icon->fileReady) {
        if (callback)
            callback(icon->sprite);
        return;
    }
    // An existing state is reused so that copies sharing it see the result too; a copy made before
    // the first load has none and loads for itself.
    if (!icon)
        icon = std::make_shared<IconState>();
    std::shared_ptr<IconState> state = icon;
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        onIconDownloaded(state, headIcon, IsMale(), nullptr, false, callback);
        return;
    }
    // Only the state is captured: the record itself may move or go before the answer.
    http->DownloadSprite(headIcon, MAX_ICON_SIZE, true,
                         [weak = std::weak_ptr<IconState>(state), url = headIcon, isMale = IsMale(), callback](
                             std::int64_t, const std::string&, std::shared_ptr<const Sprite> sprite, bool success) {
                             std::shared_ptr<IconState> alive = weak.lock();
                             if (!alive) {
                                 if (success && sprite)
                                     ResourcesLoader::ReleaseSprite(url, sprite); // Nobody holds it any more.
                                 // The caller is still answered, with none, so anything waiting on
                                 // the callback can go on.
                                 if (callback)
                                     callback(nullptr);
                                 return;
                             }
                             onIconDownloaded(alive, url, isMale, std::move(sprite), success, callback);
                         });
}

void CharacterInfo::onIconDownloaded(const std::shared_ptr<IconState>& state, const std::string& url, bool isMale,
                                     std::shared_ptr<const Sprite> downloaded, bool isSuccess,
                                     const IconCallback& callback) {
    // Two calls before the first answer start two downloads; the second answer gives back the
    // first one's use here before taking its own.
    state->storeUse.Release();
    if (isSuccess && downloaded) {
        state->sprite = std::move(downloaded);
        state->fileReady = true;
        // Uses the address the download was started with, since the record's headIcon may have
        // changed meanwhile.
        state->storeUse = Configs::HoldDownloadedPicture(url, state->sprite);
    } else {
        // The built-in picture stands in; the next LoadResource tries the download again.
        state->sprite = BuiltInHead(isMale);
        state->fileReady = false;
    }
    if (!callback)
        return;
    // The state is complete by now, so a throwing callback costs only a log entry.
    try {
        callback(state->sprite);
    } catch (const std::exception& e) {
        Log::Error("head icon callback failed: {}", e.what());
    }
}
