#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "rooms/Messages.h"
#include "screens/ride/RoomResultUI.h"

class GameObject;
class Text;
class ViewBinder;
class ViewTemplate;

// The room races' result screens that rank the room's members (champion and friend race): the
// user's figures and one ranking row per member, in the order of the screen's own sort.
class RoomRankResultUI : public RoomResultUI {
public:
    using RoleOrder = int (*)(const Messages::SimpleRoomRoleInfo& a, const Messages::SimpleRoomRoleInfo& b);

    Ref<GameObject> content;
    std::shared_ptr<const ViewTemplate> rankingTemplate; // its root carries a ResultRankItem
    Ref<Text> calorie;
    Ref<Text> avgSpeed;
    Ref<Text> ridingPoint;

    void BindFields(ViewBinder& binder) override;
    std::string Figures() const override;

protected:
    // Fills the figures (speed unit at that size) and the rows; answers the user's place, -1 when
    // the user is not among the members.
    int fillRanking(RoleOrder order, int speedUnitSize);

private:
    int shownPlace = -1; // the user's place on the screen, -1 when not among the members
};
