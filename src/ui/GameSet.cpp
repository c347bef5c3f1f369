/*
 * Answers a list's questions about rows from the last announced unit. A notice from either screen
 * stores just the game type and unit id. Count, GetData and GetIndex each rebuild the games from
 * the configuration store through gameList, and GetName goes through GetData, so the answers
 * follow a new notice at once. Until the first notice, or without a store, the list is empty.
 */
#include "ui/GameSet.h"

#include "platform/core/Guarded.h"
#include "server/ConfigManager.h"
#include "server/PathConfig.h"

void GameSet::Awake() {
    subscriptions.Add(onCourseUnit.Subscribe(Guarded(this, &GameSet::onUnitChanged)));
    subscriptions.Add(onFreeRideUnit.Subscribe(Guarded(this, &GameSet::onUnitChanged)));
}

void GameSet::OnDestroy() { subscriptions.Clear(); }

void GameSet::onUnitChanged(const Configs::UnitConfig& unit) {
    gameType = unit.GameType();
    unitID = unit.unitId;
}

std::vector<const Configs::GameConfig*> GameSet::gameList() const {
    std::vector<const Configs::GameConfig*> games;
    ConfigManager* store = ConfigManager::Instance();
    if (!store)
        return games;
    // The room races take every champion map and ignore unitID; course and training need the unit.
    // A type outside both groups, such as the initial Unknown, falls through to an empty list.
    if (gameType == GameType::Champion || gameType == GameType::FriendPK || gameType == GameType::TeamPK) {
        for (const Configs::ChampionConfig& map : store->DictChampion())
            games.push_back(&map);
    } else if (gameType == GameType::Course || gameType == GameType::Training) {
        if (const Configs::UnitConfig* unit = store->getUnit(unitID))
            for (const Configs::GameConfig* game : unit->GameList())
                games.push_back(game);
    }
    return games;
}

int GameSet::Count() const { return static_cast<int>(gameList().size()); }

std::any GameSet::GetData(int idx, bool loop) const {
    std::vector<const Configs::GameConfig*> all = gameList();
    // An index that Wrap rejects gives an empty any, which GetName turns into "(null)".
    std::optional<int> at = Wrap(idx, loop);
    if (!at)
        return {};
    return all[static_cast<std::size_t>(*at)];
}

std::string GameSet::GetName(int idx, bool loop) const {
    std::any found = GetData(idx, loop);
    if (const auto* game = std::any_cast<const Configs::GameConfig*>(&found))
        if (const Configs::PathConfig* route = (*game)->Path())
            return route->pathName;
    return "(null)";
}

int GameSet::GetIndex(const std::any& val) const {
    // The pointer form of any_cast returns null for an empty any or another held type instead of
    // throwing. The held type must be exactly the const pointer that GetData hands out.
    const auto* game = std::any_cast<const Configs::GameConfig*>(&val);
    if (!game || !*game)
        return -1;
    std::vector<const Configs::GameConfig*> all = gameList();
    // Compared by ID and not by address, so two objects with one ID count as the same game; the
    // first match wins.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->ID() == (*game)->ID())
            return static_cast<int>(i);
    return -1;
}
