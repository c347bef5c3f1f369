/*
 * Ties the shared moment row to the detail page's like answers and withholds the like from the
 * rider's own moments.
 */
#include "screens/social/MeMomentItem.h"

#include "screens/social/DetailSet.h"
#include "server/AccountManager.h"

void MeMomentItem::Awake() { Wire(DetailSet::onMomentLiked); }

bool MeMomentItem::canLike() const {
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* current = accounts ? accounts->Current() : nullptr;
    // Without a current account or a moment nothing counts as own, and the base class decides.
    const bool isOwn = moment && current && moment->roleId == current->RoleID();
    return !isOwn && MomentItem::canLike();
}
