#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "screens/ride/RoomRankResultUI.h"

class Text;
class ViewBinder;

// The champion race's result ("GameUI" "ChampionResultUI"): the members ranked (finished by place
// and time, then the others by distance), the user's figures and, after a finish, the user's
// city and the points won.
class ChampionResultUI final : public RoomRankResultUI {
public:
    static constexpr int SPEED_UNIT_SIZE = 39;

    Ref<Text> txt_city;
    Ref<Text> txt_point;

    // Negative when a comes first.
    static int RoleSort(const Messages::SimpleRoomRoleInfo& a, const Messages::SimpleRoomRoleInfo& b);

    void ShowResult() override;
    void BindFields(ViewBinder& binder) override;
};
