#include "server/MatchRecords.h"

#include "base/ConfigText.h"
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
    expire = Saturating::Add(Clocks::UtcNowTicks(), Saturating::Mul(expire, Clocks::TICKS_PER_SECOND));
}

std::int32_t CareerData::RewardID() const { return Configs::ParseInt32(mark).value_or(0); }

bool CareerData::Isopen() const {
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    return role && role->Level() >= rewardlevel;
}

std::shared_ptr<const Sprite> Champion::TitleSprite() const {
    ConfigManager* configs = ConfigManager::Instance();
    Configs::TitleConfig* found = configs ? configs->GetTitle(title) : nullptr;
    return found ? found->Sprite() : nullptr;
}

void Champion::LoadResource(std::function<void()> callback) {
    portrait.headIcon = icon;
    portrait.sex = roleSex;
    portrait.LoadResource([callback](const std::shared_ptr<const ::Sprite>&) {
        if (callback)
            callback();
    });
}
