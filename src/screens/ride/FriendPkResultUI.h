#pragma once

#include "screens/ride/RoomRankResultUI.h"

// The one-to-one friend race's result ("GameUI" "FriendPKResultUI"): both riders ranked (finished
// by place alone, then the others by distance) and the user's figures.
class FriendPkResultUI final : public RoomRankResultUI {
public:
    static constexpr int SPEED_UNIT_SIZE = 40;

    // Negative when a comes first.
    static int RoleSort(const Messages::SimpleRoomRoleInfo& a, const Messages::SimpleRoomRoleInfo& b);

    void ShowResult() override;
};
