/*
 * Fills one member's row with the finishing time or a state text, on top of what the seat itself
 * shows. The role it holds decides both whether the row is visible and what the text says.
 */
#include "screens/ride/TeamPkResultItem.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "server/DataHandler.h"
#include "ui/UITool.h"

void TeamPkResultItem::BindFields(ViewBinder& binder) {
    RoomSeat::BindFields(binder);
    binder.Bind("costTime", costTime);
}

void TeamPkResultItem::UpdateUI() {
    gameObject().SetActive(role.has_value());
    RoomSeat::UpdateUI();
    if (!role)
        return;
    Text* label = costTime.Get();
    if (!label)
        return;
    // A finisher keeps the time even when offline or when the room is over, so this comes first.
    if (role->isover() == 1) {
        label->SetText(UITool::FormatTime(static_cast<int>(role->costtime())));
        return;
    }
    DataHandler* hub = DataHandler::Instance();
    const bool isRoomOver = hub && hub->ChampionData().IsGameOver();
    // The three conditions are joined before the choice: RIDING needs a member who started, is
    // online and is in a room not yet over.
    label->SetText(role->isstart() == -1 || role->isoffline() == 1 || isRoomOver ? UNFINISHED : RIDING);
}
