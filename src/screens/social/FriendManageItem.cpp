/*
 * Shows one friend in the friend list and opens the management screen for that friend.
 * UpdateItemInfo stores the friend at the row's index and draws from it; the tap handler and the
 * picture callback later read the same stored value. An index without a friend leaves it empty,
 * and both of them then do nothing.
 */
#include "screens/social/FriendManageItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendManageUI.h"
#include "screens/social/FriendRows.h"
#include "ui/ComponentExtension.h"
#include "ui/IDataSet.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

void FriendManageItem::BindFields(ViewBinder& binder) {
    binder.Bind("txt_city", txt_city);
    binder.Bind("txt_name", txt_name);
    binder.Bind("txt_level", txt_level);
    binder.Bind("txt_hot", txt_hot);
    binder.Bind("img_sex", img_sex);
    binder.Bind("img_head", img_head);
    binder.Bind("img_title", img_title);
    binder.Bind("btn_manage", btn_manage);
    binder.Bind("itemDot", itemDot);
    binder.Value("spr_loading", spr_loading);
}

void FriendManageItem::Awake() {
    UITool::AddButtonClickLisitener(btn_manage.Get(), Guarded(this, &FriendManageItem::onManage));
}

void FriendManageItem::UpdateItemInfo(int, int virtualIndex, bool loop, IDataSet* dataSet) {
    friendData = FriendRows::FriendAt(dataSet, virtualIndex, loop);
    if (!friendData)
        return;
    FriendData& info = *friendData;
    // The callback carries the role id of this binding, which onHead compares with the friend
    // shown when the picture arrives.
    FriendRows::DrawFriend(
        {txt_city.Get(), txt_name.Get(), txt_level.Get(), txt_hot.Get(), img_sex.Get(), img_head.Get()}, info,
        spr_loading, Guarded(this, &FriendManageItem::onHead, info.RoleID()));
    // Set in both directions, because a row that showed a new friend before must lose its dot when
    // bound to an older one.
    ComponentExtension::SetActive(itemDot.Get(), info.NewFriend());
    if (Image* title = img_title.Get())
        title->SetSprite(info.TitleSprite());
}

void FriendManageItem::onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture) {
    // A picture that comes after the row moved on to another friend is dropped.
    if (friendData && friendData->RoleID() == roleId)
        FriendRows::ShowHead(img_head.Get(), std::move(picture));
}

void FriendManageItem::OnSizeChange() { FriendRows::FitRow(*this); }

void FriendManageItem::onManage() {
    if (!friendData)
        return;
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return;
    // The chosen friend is copied into the callback, so the screen receives the one that was
    // tapped even if this row is bound to another friend before the callback runs.
    root->LoadView<FriendManageUI>(
        UIPath::FriendManageUI.branch, UIPath::FriendManageUI.name,
        [chosen = *friendData](FriendManageUI* screen) {
            // The callback may be given no screen, in which case the friend is simply not passed
            // on.
            if (screen)
                screen->SetFriend(chosen);
        },
        -1, false);
}
