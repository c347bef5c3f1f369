/*
 * Answers a list's questions about the units of one game type from a vector rebuilt out of the
 * configuration store on each call.
 */
#include "ui/UnitSet.h"

#include "platform/ui/ViewBinder.h"
#include "server/ConfigManager.h"

std::vector<const Configs::UnitConfig*> UnitSet::units() const {
    std::vector<const Configs::UnitConfig*> found;
    if (ConfigManager* store = ConfigManager::Instance())
        for (Configs::UnitConfig* unit : store->UnitsOf(gameType))
            found.push_back(unit);
    return found;
}

int UnitSet::Count() const { return static_cast<int>(units().size()); }

std::any UnitSet::GetData(int idx, bool loop) const {
    std::vector<const Configs::UnitConfig*> all = units();
    // Wrap settles range and looping; for an index it rejects the result is an empty any, which
    // GetName shows as "(null)".
    std::optional<int> at = Wrap(idx, loop);
    if (!at)
        return {};
    return all[static_cast<std::size_t>(*at)];
}

std::string UnitSet::GetName(int idx, bool loop) const {
    std::any found = GetData(idx, loop);
    if (const auto* unit = std::any_cast<const Configs::UnitConfig*>(&found))
        return (*unit)->name;
    return "(null)";
}

int UnitSet::GetIndex(const std::any& val) const {
    const auto* unit = std::any_cast<const Configs::UnitConfig*>(&val);
    if (!unit || !*unit)
        return -1;
    std::vector<const Configs::UnitConfig*> all = units();
    // Matches by unitId rather than by address; an unknown unit gives -1.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->unitId == (*unit)->unitId)
            return static_cast<int>(i);
    return -1;
}

void UnitSet::BindFields(ViewBinder& binder) {
    // The binder is given an int, so the enum goes out and back through a copy.
    int type = static_cast<int>(gameType);
    binder.Value("gameType", type);
    gameType = static_cast<GameType>(type);
}
