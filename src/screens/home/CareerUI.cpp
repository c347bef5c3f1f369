/*
 * Supplies the ladder's rungs in level order and sizes the list that shows them. CareerItem calls
 * Rungs again for each row it draws, so the order has to come out the same every time, also among
 * equal levels.
 */
#include "screens/home/CareerUI.h"

#include <algorithm>

#include "platform/ui/ViewBinder.h"
#include "server/ConfigManager.h"
#include "server/SmallConfigs.h"
#include "ui/ScrollView.h"

std::vector<const Configs::CareerConfig*> CareerUI::Rungs() {
    std::vector<const Configs::CareerConfig*> rungs;
    const ConfigManager* store = ConfigManager::Instance();
    if (!store)
        return rungs;
    for (const Configs::CareerConfig& rung : store->DictCareer())
        rungs.push_back(&rung);
    std::stable_sort(rungs.begin(), rungs.end(), [](const Configs::CareerConfig* a, const Configs::CareerConfig* b) {
        return a->rewardlevel < b->rewardlevel;
    });
    return rungs;
}

void CareerUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("sv_career", sv_career);
}

void CareerUI::Start() {
    InnerUITemplate::Start();
    // One row more than there are rungs, for the start node: 10 rungs give 11 rows, and without a
    // ConfigManager the start node stands alone.
    if (ScrollView* list = sv_career.Get())
        list->Refresh(static_cast<int>(Rungs().size()) + 1);
}
