/*
 * Fills one row of the finish list from a rider. SetDataItem shows either a medal or a place
 * number, then the name and the time, which FinishTime picks from the room's data or the rider's
 * own. Start only animates the border and needs no rider.
 */
#include "screens/ride/FinishRankItem.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "rooms/ChampionData.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"

namespace {

// The room's time of the rider in room races, the rider's own otherwise.
double FinishTime(const GameRole& rider) {
    GameController* controller = GameController::Instance();
    DataHandler* hub = DataHandler::Instance();
    // A rider missing from the room's list falls through to the rider's own time, as does a ride
    // without a hub.
    if (controller && hub && IsRoomRace(controller->gameType()))
        for (const Messages::SimpleRoomRoleInfo& member : hub->ChampionData().Roles())
            if (member.roleid() == rider.roleId)
                return member.costtime();
    return rider.costTime;
}

} // namespace

std::string FinishRankItem::Clock(double seconds) {
    // Negative times count as 0 and fractions are cut, so 59.9 s reads 00:00:59. 7325 s gives 7325
    // / 3600 = 2 h, 122 % 60 = 2 min and 5 s, so 02:02:05.
    const auto whole = static_cast<std::int64_t>(std::trunc(std::max(0.0, seconds)));
    return fmt::format("{:02}:{:02}:{:02}", whole / 3600, (whole / 60) % 60, whole % 60);
}

void FinishRankItem::BindFields(ViewBinder& binder) {
    binder.Bind("border", border);
    binder.Bind("ima_rank", ima_rank);
    binder.Bind("txt_rank", txt_rank);
    binder.Bind("txt_name", txt_name);
    binder.Bind("txt_time", txt_time);
}

void FinishRankItem::Start() {
    if (GameObject* frame = border.Get()) {
        RectTransform& rect = RectTransform::Of(*frame);
        Tweens::Move(rect, {0, rect.anchoredPosition().y}, BORDER_TRAVEL).SetDelay(BORDER_DELAY);
    }
}

void FinishRankItem::SetDataItem(const GameRole& rider) {
    const bool isMedal = rider.rankNo >= 1 && rider.rankNo <= 3;
    if (Image* medal = ima_rank.Get()) {
        // Medal and number are switched in opposite directions on each fill, so a row reused for
        // another place never shows both.
        ComponentExtension::SetActive(medal, isMedal);
        // The sprite name ends in the place, such as img_ranking2 for second.
        if (ResourceManager* resources = ResourceManager::Instance(); resources && isMedal)
            medal->SetSprite(resources->FindIcon("img_ranking" + std::to_string(rider.rankNo)));
    }
    ComponentExtension::SetActive(txt_rank.Get(), !isMedal);
    if (Text* rank = txt_rank.Get(); rank && !isMedal)
        rank->SetText(std::to_string(rider.rankNo));
    if (Text* name = txt_name.Get())
        name->SetText(rider.roleName);
    if (Text* time = txt_time.Get())
        time->SetText(Clock(FinishTime(rider)));
}
