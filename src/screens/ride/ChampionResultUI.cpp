/*
 * Fills the champion race's result by ranking the members with RoleSort and taking the user's
 * place from that ranking. The place feeds the points, so fillRanking has to run before they are
 * written. City and points appear only once the ride's progress has reached 1.
 */
#include "screens/ride/ChampionResultUI.h"

#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "screens/ride/GradeResultUI.h"
#include "screens/ride/ResultFigures.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/SmallConfigs.h"
#include "ui/ComponentExtension.h"

void ChampionResultUI::BindFields(ViewBinder& binder) {
    RoomRankResultUI::BindFields(binder);
    binder.Bind("txt_city", txt_city);
    binder.Bind("txt_point", txt_point);
}

// A finisher comes before a non-finisher: isover of 1 against 0 gives 0 - 1 = -1, so a leads.
// Equal rank numbers fall back to the shorter time, and full ties return 0.
int ChampionResultUI::RoleSort(const Messages::SimpleRoomRoleInfo& a, const Messages::SimpleRoomRoleInfo& b) {
    if (a.isover() > 0 && b.isover() > 0) {
        if (a.rankno() != b.rankno())
            return a.rankno() < b.rankno() ? -1 : 1;
        return a.costtime() < b.costtime() ? -1 : (a.costtime() > b.costtime() ? 1 : 0);
    }
    if (a.isover() == 0 && b.isover() == 0)
        return a.distance() > b.distance() ? -1 : (a.distance() < b.distance() ? 1 : 0);
    return b.isover() - a.isover();
}

void ChampionResultUI::ShowResult() {
    GameResultUI::ShowResult();
    const int place = fillRanking(&ChampionResultUI::RoleSort, SPEED_UNIT_SIZE);
    GameController* controller = GameController::Instance();
    const bool finished = controller && controller->Progress() >= 1;
    ComponentExtension::SetActive(txt_city.Get(), finished);
    ComponentExtension::SetActive(txt_point.Get(), finished);
    if (!finished)
        return;
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    ConfigManager* store = ConfigManager::Instance();
    const Configs::CityConfig* city = store && role ? store->getCityConfig(role->regionCity) : nullptr;
    // The role, the store or the city may be missing, and then an empty text is passed.
    ResultFigures::Write(txt_city, city ? city->Name() : std::string());
    ResultFigures::Write(txt_point, GradeResultUI::Points(place));
}
