/*
 * Works out what the match and ranking records do not store: configuration rows are looked up by
 * id in ConfigManager on each call, and text or time fields are converted when asked for. A
 * missing manager gives null or 0, so callers must check the result. ChampionMatch::Expire is
 * meaningful only after Calc has run. Both kinds of ranking row load their head picture through
 * one shared helper.
 */
#include "server/MatchRecords.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "base/ConfigText.h"
#include "base/TextHelpers.h"
#include "platform/core/Clocks.h"
#include "platform/core/Saturating.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"

Configs::GradeConfig* GradeMatch::Grade() const {
    ConfigManager* configs = ConfigManager::Instance();
    return configs ? configs->getGrade(levelId) : nullptr;
}

Configs::PathConfig* GradeMatch::Path() const {
    const Configs::GradeConfig* grade = Grade();
    return grade ? grade->Path() : nullptr;
}

std::int64_t ChampionMatch::Expire() const {
    return Saturating::Sub(expire, Clocks::UtcNowTicks()) / Clocks::TICKS_PER_SECOND;
}

Configs::ChampionConfig* ChampionMatch::Champion() const {
    ConfigManager* configs = ConfigManager::Instance();
    return configs ? configs->getChampion(gameId) : nullptr;
}

std::int64_t ChampionMatch::PathID() const {
    const Configs::ChampionConfig* champion = Champion();
    return champion ? champion->PathID() : 0;
}

Configs::PathConfig* ChampionMatch::Path() const {
    const Configs::ChampionConfig* champion = Champion();
    return champion ? champion->Path() : nullptr;
}

// The reply's seconds may be anything; a closing time past the ends of the tick range stays at that end.
void ChampionMatch::Calc() {
    // Overwrites the field it reads, so it must run once per reply: a second call would scale
    // ticks as if they were seconds. A reply of 90 becomes now plus 90 seconds in ticks.
    expire = Saturating::Add(Clocks::UtcNowTicks(), Saturating::Mul(expire, Clocks::TICKS_PER_SECOND));
}

// A mark that does not parse as a 32-bit number gives 0.
std::int32_t CareerData::RewardID() const { return Configs::ParseInt32(mark).value_or(0); }

bool CareerData::Isopen() const {
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    // Reaching the level exactly is enough: a rewardlevel of 5 opens at level 5.
    return role && role->Level() >= rewardlevel;
}

namespace {

void LoadPortrait(CharacterInfo& portrait, const std::string& url, const std::string& sex,
                  std::function<void()> callback) {
    portrait.headIcon = url;
    portrait.sex = sex;
    portrait.LoadResource([callback](const std::shared_ptr<const ::Sprite>&) {
        if (callback)
            callback();
    });
}

} // namespace

std::shared_ptr<const Sprite> Champion::TitleSprite() const { return ConfigManager::TitleBadge(title); }

void Champion::LoadResource(std::function<void()> callback) {
    LoadPortrait(portrait, icon, roleSex, std::move(callback));
}

float RankData::Data() const {
    std::string_view text = rankData;
    // from_chars takes a leading minus but no plus, so one plus is dropped: "+12.5" gives 12.5,
    // while "++1" still gives 0.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "12km" stops at the k and gives 0. "inf" and "nan" do
    // parse, so isfinite turns them away.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return 0;
    return value;
}

std::string RankData::UserNameEllipsis() const { return TextHelpers::EllipsisAfter(userName, USER_NAME_SHOWN); }

std::shared_ptr<const Sprite> RankData::TitleSprite() const { return ConfigManager::TitleBadge(title); }

// The built-in head of a board row is always "manhead".
void RankData::LoadResource(std::function<void()> callback) {
    LoadPortrait(portrait, headIcon, "0", std::move(callback));
}
