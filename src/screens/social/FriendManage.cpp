/*
 * Runs the friend-list panel and carries out deletions. A refresh only raises onRefresh; the
 * friends come in through FriendSet::onFriendListReady, which sets the row count, the empty tip
 * and the count line. A deletion starts at FriendManageUI::OnDelete, passes the online check, goes
 * to the hub and ends in onDeleted, which announces it through this class's own OnDelete.
 */
#include "screens/social/FriendManage.h"

#include "platform/core/Guarded.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/UDPClient.h"
#include "screens/social/FriendManageUI.h"
#include "screens/social/FriendRows.h"
#include "screens/social/FriendSet.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"
#include "ui/CompositeFormat.h"
#include "ui/ConfirmUI.h"
#include "ui/ScrollView.h"

void FriendManage::BindFields(ViewBinder& binder) {
    binder.Bind("sv_manage", sv_manage);
    binder.Bind("txt_friendCount", txt_friendCount);
    binder.Bind("txt_tip", txt_tip);
    binder.Bind("rt_manageItem", rt_manageItem);
}

// Both subscriptions must exist before Start raises onRefresh, or a list delivered during that
// call would be missed.
void FriendManage::Awake() {
    subscriptions.Add(FriendManageUI::OnDelete.Subscribe([this](std::int64_t roleId) { onDelete(roleId); }));
    subscriptions.Add(FriendSet::onFriendListReady.Subscribe(
        [this](const std::vector<FriendData>& friends) { onFriendListReady(friends); }));
}

void FriendManage::Start() {
    // Pulling the list down raises the same event as the first showing. The hooks come before that
    // first raise, so the row width handler is ready when rows are made.
    listHooks.Attach(*this, sv_manage.Get(), ROW_TEMPLATE, rt_manageItem.Get(), FriendListHooks::RowWidth::Shared,
                     [] { onRefresh.Raise(); });
    isStarted = true;
    onRefresh.Raise();
}

void FriendManage::OnEnable() {
    // The first showing refreshes from Start, once every source of the template is awake.
    if (isStarted)
        onRefresh.Raise();
}

void FriendManage::OnDestroy() {
    subscriptions.Clear();
    listHooks.Detach();
}

void FriendManage::onFriendListReady(const std::vector<FriendData>& friends) {
    const int count = static_cast<int>(friends.size());
    if (ScrollView* list = sv_manage.Get())
        list->SetNumItems(count);
    ComponentExtension::SetActive(txt_tip.Get(), count == 0);
    if (Text* line = txt_friendCount.Get())
        line->SetText(CompositeFormat::Format(COUNT_FORMAT, {static_cast<double>(count)}));
}

void FriendManage::onDelete(std::int64_t roleId) {
    // A missing client counts as offline. The rider gets the message and the hub is not asked.
    const UDPClient* rooms = UDPClient::Instance();
    if (!rooms || !rooms->IsOnline()) {
        ConfirmUI::Show(OFFLINE_MESSAGE, "", nullptr, ConfirmUI::OK_TEXT, nullptr);
        return;
    }
    // The role id is bound in front; the hub supplies the success flag and the removed friend.
    if (DataHandler* hub = DataHandler::Instance())
        hub->DeleteFriend(roleId, Guarded(this, &FriendManage::onDeleted, roleId));
}

void FriendManage::onDeleted(std::int64_t roleId, bool success, const FriendData* removed) {
    // A failed deletion changes nothing here, so neither the list nor the listeners of OnDelete
    // are notified.
    if (!success) {
        FriendRows::Toast(DELETE_FAILED, 1);
        return;
    }
    // removed may be null even on success; the toast then appears with an empty name.
    FriendRows::Toast("<color=#33ECC2>" + (removed ? removed->UserName() : std::string()) + "</color>已删除", 2);
    onRefresh.Raise();
    OnDelete.Raise(roleId);
    if (DataHandler* hub = DataHandler::Instance())
        hub->RefreshRoomTicks();
}
