/*
 * Fills one request row from the list's data set and sends the rider's answer to the hub.
 * UpdateItemInfo stores the friend found at the row's index, and the buttons and the picture
 * callback read that stored friend later. They therefore act on whichever request the row was
 * bound to last.
 */
#include "screens/social/FriendApplicationItem.h"

#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendRows.h"
#include "server/DataHandler.h"
#include "transport/Request.h"
#include "ui/IDataSet.h"
#include "ui/UITool.h"

void FriendApplicationItem::BindFields(ViewBinder& binder) {
    binder.Bind("txt_hot", txt_hot);
    binder.Bind("txt_city", txt_city);
    binder.Bind("txt_name", txt_name);
    binder.Bind("txt_level", txt_level);
    binder.Bind("txt_searchType", txt_searchType);
    binder.Bind("img_head", img_head);
    binder.Bind("img_sex", img_sex);
    binder.Bind("btn_ok", btn_ok);
    binder.Bind("btn_refuse", btn_refuse);
    binder.Value("spr_loading", spr_loading);
}

void FriendApplicationItem::Awake() {
    UITool::AddButtonClickLisitener(btn_ok.Get(), [this] { answer(Request::AGREE); });
    UITool::AddButtonClickLisitener(btn_refuse.Get(), [this] { answer(Request::REFUES); });
}

void FriendApplicationItem::UpdateItemInfo(int, int virtualIndex, bool loop, IDataSet* dataSet) {
    friendData = FriendRows::FriendAt(dataSet, virtualIndex, loop);
    // An index without a friend leaves friendData empty, which also turns both buttons and a late
    // picture into no-ops.
    if (!friendData)
        return;
    // The role id goes into the callback so that onHead knows which friend the picture was
    // requested for.
    FriendRows::DrawFriend(
        {txt_city.Get(), txt_name.Get(), txt_level.Get(), txt_hot.Get(), img_sex.Get(), img_head.Get()}, *friendData,
        spr_loading, Guarded(this, &FriendApplicationItem::onHead, friendData->RoleID()));
    if (Text* from = txt_searchType.Get())
        from->SetText(SEARCH_TYPE);
}

void FriendApplicationItem::onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture) {
    // If the row was bound to role 7 and then to role 9, the picture requested for 7 fails this
    // test and is dropped.
    if (friendData && friendData->RoleID() == roleId)
        FriendRows::ShowHead(img_head.Get(), std::move(picture));
}

void FriendApplicationItem::OnSizeChange() { FriendRows::FitRow(*this); }

void FriendApplicationItem::answer(std::int32_t operate) {
    // The hub moves the request and raises its list events; the panel redraws from them.
    if (friendData)
        if (DataHandler* hub = DataHandler::Instance())
            hub->OpFriendApply(friendData->RoleID(), operate, nullptr);
}
