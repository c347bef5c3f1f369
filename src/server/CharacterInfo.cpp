#include "server/CharacterInfo.h"

namespace {

// Bytes taken by the first count characters of a UTF-8 text, and whether more follow.
std::pair<std::size_t, bool> Utf8Prefix(const std::string& text, std::size_t count) {
    std::size_t bytes = 0;
    std::size_t characters = 0;
    while (bytes < text.size() && characters < count) {
        const auto lead = static_cast<unsigned char>(text[bytes]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        bytes = std::min(text.size(), bytes + length);
        ++characters;
    }
    return {bytes, bytes < text.size()};
}

} // namespace

void CharacterInfo::UpdateInfo(const CharacterInfo& other) {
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
    return isLonger ? userName.substr(0, bytes) + "..." : userName;
}

void CharacterInfo::OnDeserialized() {
    sprite.reset();
    spriteUse.reset();
    fileReady = false;
}

void CharacterInfo::ReleaseIcon() {
    sprite.reset();
    spriteUse.reset();
    fileReady = false;
}
