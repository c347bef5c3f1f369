/*
 * Draws one found rider and sends him a friend request. The list hands the row an index, and the
 * row looks the rider up in the data hub's result each time it draws or sends, keeping a copy of
 * the one drawn last. That copy tells whether a head picture that arrives late still belongs to
 * the row. After a request is answered the row draws itself again, so the button follows the hub's
 * send flag and not a state kept here.
 */
#include "screens/social/FriendSearchResultItem.h"

#include "loading/ResourceManager.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendRows.h"
#include "server/DataHandler.h"
#include "transport/MotionCode.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

void FriendSearchResultItem::BindFields(ViewBinder& binder) {
    binder.Bind("img_head", img_head);
    binder.Bind("img_sex", img_sex);
    binder.Bind("txt_hot", txt_hot);
    binder.Bind("txt_city", txt_city);
    binder.Bind("txt_name", txt_name);
    binder.Bind("txt_level", txt_level);
    binder.Bind("txt_searchType", txt_searchType);
    binder.Bind("txt_send", txt_send);
    binder.Bind("btn_send", btn_send);
    binder.Value("spr_loading", spr_loading);
    binder.Value("disableColor", disableColor);
}

void FriendSearchResultItem::Awake() {
    UITool::AddButtonClickLisitener(btn_send.Get(), Guarded(this, &FriendSearchResultItem::onSend));
}

// The index is checked on every call because a new search can shorten the result while the row
// still exists: index 4 is valid among 6 riders and gives none among 3. The pointer leads into the
// hub's own vector, so use it at once and don't store it.
const UserDataByName* FriendSearchResultItem::shown() const {
    DataHandler* hub = DataHandler::Instance();
    const std::vector<UserDataByName>* found = hub ? hub->UserDataByName() : nullptr;
    if (!found || virtualIndex < 0 || virtualIndex >= static_cast<int>(found->size()))
        return nullptr;
    return &(*found)[static_cast<std::size_t>(virtualIndex)];
}

void FriendSearchResultItem::UpdateItemInfo(int, int index, bool, IDataSet*) {
    virtualIndex = index;
    draw();
}

// The old rider is dropped before the lookup, so a row with nothing to show also rejects a head
// picture still on its way. The role id is bound into the head callback for that same check.
void FriendSearchResultItem::draw() {
    const UserDataByName* found = shown();
    rider.reset();
    if (!found)
        return;
    rider = *found;
    FriendRows::DrawFriend(
        {txt_city.Get(), txt_name.Get(), txt_level.Get(), txt_hot.Get(), img_sex.Get(), img_head.Get()}, *rider,
        spr_loading, Guarded(this, &FriendSearchResultItem::onHead, rider->RoleID()));
    if (Text* from = txt_searchType.Get())
        from->SetText(SEARCH_TYPE);
    const bool canSend = !rider->SendFlag();
    if (Button* send = btn_send.Get())
        send->SetInteractable(canSend);
    if (Text* label = txt_send.Get()) {
        label->SetText(canSend ? SEND_TEXT : SENT_TEXT);
        label->SetColor(canSend ? Color::Black() : disableColor);
    }
}

// Rows are reused for other indexes, so a picture may arrive after the row has moved on. Without
// the id comparison it would appear beside the wrong rider.
void FriendSearchResultItem::onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture) {
    if (rider && rider->RoleID() == roleId)
        FriendRows::ShowHead(img_head.Get(), std::move(picture));
}

void FriendSearchResultItem::OnSizeChange() { FriendRows::FitRow(*this); }

// The hub is passed its own entry, looked up afresh, and not the row's copy.
void FriendSearchResultItem::onSend() {
    const UserDataByName* found = shown();
    DataHandler* hub = DataHandler::Instance();
    if (found && hub)
        hub->SendFriendApply(*found, Guarded(this, &FriendSearchResultItem::onSent));
}

// Success loads the icon first and shows the toast only once that is there. A failure shows its
// message for REQUEST_ERROR alone; other codes pass without a toast. The row is redrawn in every
// case, so the button matches the flag the hub now holds.
void FriendSearchResultItem::onSent(bool success, const std::string& message, std::int64_t code) {
    if (success) {
        if (ResourceManager* resources = ResourceManager::Instance())
            iconTask = resources->LoadIcon(SENT_ICON, Guarded(this, &FriendSearchResultItem::onSentIcon));
    } else if (code == MotionCode::REQUEST_ERROR) {
        FriendRows::Toast(message, TOAST_SECONDS);
    }
    draw();
}

// The row keeps the handle for as long as it lives or until another request replaces it, so the
// icon's load isn't let go while the toast uses it.
void FriendSearchResultItem::onSentIcon(std::shared_ptr<const Sprite> icon, LoadTaskHandle task) {
    iconTask = std::move(task);
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->PromptWithIcon(SENT_TOAST, TOAST_SECONDS, std::move(icon));
}
