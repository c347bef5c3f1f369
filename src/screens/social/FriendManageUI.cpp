/*
 * Offers the detail page or the deletion of one friend, and leaves both to others by raising
 * events. SetFriend must supply the friend first: until then the delete button does nothing and
 * the detail button only closes the screen. The stored friend also decides whether a head picture
 * that arrives later is still wanted.
 */
#include "screens/social/FriendManageUI.h"

#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendRows.h"
#include "ui/ConfirmUI.h"
#include "ui/UITool.h"

void FriendManageUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("btn_detail", btn_detail);
    binder.Bind("btn_delete", btn_delete);
    binder.Bind("img_head", img_head);
    binder.Bind("txt_name", txt_name);
    binder.Value("spr_loading", spr_loading);
}

void FriendManageUI::Awake() {
    InnerUITemplate::Awake();
    UITool::AddButtonClickLisitener(btn_detail.Get(), Guarded(this, &FriendManageUI::onDetail));
    UITool::AddButtonClickLisitener(btn_delete.Get(), Guarded(this, &FriendManageUI::onDelete));
}

void FriendManageUI::SetFriend(const FriendData& shown) {
    friendData = shown;
    // This screen has places only for the name and the head, so the other parts are null.
    FriendRows::DrawProfile({nullptr, txt_name.Get(), nullptr, nullptr, nullptr, img_head.Get()}, *friendData,
                            spr_loading, Guarded(this, &FriendManageUI::onHead, friendData->RoleID()));
}

void FriendManageUI::onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture) {
    if (friendData && friendData->RoleID() == roleId)
        FriendRows::ShowHead(img_head.Get(), std::move(picture));
}

void FriendManageUI::onBack() {
    // Only closes: the friends screen stays below.
    if (Button* back = btn_back.Get())
        back->SetInteractable(false);
    Close();
}

void FriendManageUI::onDetail() {
    // Handlers get a reference to the friend stored here, so the event is raised before the screen
    // closes.
    if (friendData)
        OnDetail.Raise(*friendData);
    Close();
}

void FriendManageUI::onDelete() {
    if (!friendData)
        return;
    // Copied out because onConfirmShown closes this screen while the dialog is still open; the
    // confirm callback needs only the number and not this object.
    const std::int64_t roleId = friendData->RoleID();
    // OnDelete is raised only from the confirm button; the other button has no callback, so the
    // friend stays.
    ConfirmUI::Show(
        "您确定要删除<color=#33ECC2>" + friendData->UserName() + "</color>吗？", DELETE_TEXT,
        [roleId] { OnDelete.Raise(roleId); }, KEEP_TEXT, nullptr, Guarded(this, &FriendManageUI::onConfirmShown));
}

void FriendManageUI::onConfirmShown(ConfirmUI*) {
    // The dialog stands over the friends screen alone.
    Close();
}
