/*
 * Ranks the two riders of a friend race by handing RoleSort to the shared ranking code.
 */
#include "screens/ride/FriendPkResultUI.h"

int FriendPkResultUI::RoleSort(const Messages::SimpleRoomRoleInfo& a, const Messages::SimpleRoomRoleInfo& b) {
    if (a.isover() > 0 && b.isover() > 0)
        return a.rankno() - b.rankno();
    if (a.isover() == 0 && b.isover() == 0)
        return a.distance() > b.distance() ? -1 : (a.distance() < b.distance() ? 1 : 0);
    // Just one has finished: with a at 1 and b at 0 this is -1, so a leads.
    return b.isover() - a.isover();
}

void FriendPkResultUI::ShowResult() {
    GameResultUI::ShowResult();
    static_cast<void>(fillRanking(&FriendPkResultUI::RoleSort, SPEED_UNIT_SIZE));
}
