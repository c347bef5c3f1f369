/*
 * Ranks the room's members and shows the user's own figures for the result screens built on it.
 * fillRanking sorts the members by the order it is given, makes one row for each member found in
 * the ride, and writes the figures. It also stores the user's place, which Figures later puts into
 * a line of text, so Figures reads "no place" until fillRanking has run.
 */
#include "screens/ride/RoomRankResultUI.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/ResultFigures.h"
#include "screens/ride/ResultRankItem.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"

void RoomRankResultUI::BindFields(ViewBinder& binder) {
    RoomResultUI::BindFields(binder);
    binder.Bind("content", content);
    binder.Value("rankingTemplate", rankingTemplate);
    binder.Bind("calorie", calorie);
    binder.Bind("avgSpeed", avgSpeed);
    binder.Bind("ridingPoint", ridingPoint);
}

int RoomRankResultUI::fillRanking(RoleOrder order, int speedUnitSize) {
    DataHandler* hub = DataHandler::Instance();
    std::vector<Messages::SimpleRoomRoleInfo> members;
    if (hub)
        members = hub->ChampionData().Roles();
    // Sorts the local list, where a negative answer puts a first. Being stable, it leaves members
    // that compare equal in the order they came in.
    std::stable_sort(members.begin(), members.end(), [order](const auto& a, const auto& b) { return order(a, b) < 0; });

    GameController* controller = GameController::Instance();
    const AccountManager* accounts = AccountManager::Instance();
    int userPlace = -1;
    GameObject* rows = content.Get();
    // Without a controller, a content object or a template no row is made, but the figures below
    // are still written.
    for (std::size_t i = 0; i < members.size() && controller && rows && rankingTemplate; ++i) {
        // Places count from 1 over the sorted members, so when the second of three has no rider
        // the rows read 1 and 3.
        const int place = static_cast<int>(i) + 1;
        const auto rider =
            std::find_if(controller->Roles().begin(), controller->Roles().end(),
                         [&](const Ref<GameRole>& each) { return each && each->roleId == members[i].roleid(); });
        if (rider == controller->Roles().end()) {
            // A member the ride never added has no figure to show; the places keep counting.
            Log::Warn("room result: member {} of place {} has no rider in the ride", i, place);
            continue;
        }
        Result<GameObject*> made = ViewInstantiator::Instantiate(*rankingTemplate, rows);
        if (!made)
            break; // the template's error is logged where it is made
        (*made)->transform.localScale = Vector3::One();
        (*made)->SetActive(true);
        // SetData takes the ride's own rider, not the room's member record, which serves only for
        // order and id.
        if (ResultRankItem* row = (*made)->GetComponent<ResultRankItem>())
            row->SetData(place, **rider);
        if (accounts && (*rider)->roleId == accounts->RoleID())
            userPlace = place;
    }

    ResultFigures::Write(calorie, ResultFigures::Calorie());
    ResultFigures::Write(avgSpeed, ResultFigures::AvgSpeed(speedUnitSize));
    ResultFigures::Write(ridingPoint, ResultFigures::RidingPoint());
    shownPlace = userPlace;
    return userPlace;
}

std::string RoomRankResultUI::Figures() const {
    // A stored place of 3 gives "place 3"; -1 gives "no place".
    return ResultFigures::Line({shownPlace > 0 ? "place " + std::to_string(shownPlace) : "no place",
                                ResultFigures::Calorie(), ResultFigures::AvgSpeed(),
                                "point " + ResultFigures::RidingPoint(), ResultFigures::Distance(),
                                ResultFigures::RideTime()});
}
