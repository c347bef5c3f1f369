/*
 * Shows one profile in two steps. ChangeRole draws what the profile itself holds; Refresh then
 * resets the totals, turns the loading mark on and raises OnRefresh with the role id. The totals
 * and the moments arrive through the DetailSet events and are taken only when their id is still
 * the one shown. role and roleId are set together and cleared together on disable, and that check
 * relies on it, for the head picture as well.
 */
#include "screens/social/FriendDetail.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/DetailSet.h"
#include "screens/social/FriendRows.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/FriendRecords.h"
#include "ui/ComponentExtension.h"
#include "ui/ScrollView.h"

void FriendDetail::BindFields(ViewBinder& binder) {
    binder.Bind("txt_name", txt_name);
    binder.Bind("txt_level", txt_level);
    binder.Bind("txt_city", txt_city);
    binder.Bind("img_title", img_title);
    binder.Bind("img_sex", img_sex);
    binder.Bind("img_head", img_head);
    binder.Value("spr_loading", spr_loading);
    binder.Bind("txt_time", txt_time);
    binder.Bind("txt_distance", txt_distance);
    binder.Bind("txt_hot", txt_hot);
    binder.Bind("sv_detailMoment", sv_detailMoment);
    binder.Bind("rt_momentItem", rt_momentItem);
    binder.Bind("txt_tip", txt_tip);
    binder.Bind("loading", loading);
    binder.Bind("btn_backToManage", btn_backToManage);
}

// Subscribed here and not in Start, because Start already raises OnRefresh and a reply given
// during that call must find its handler.
void FriendDetail::Awake() {
    subscriptions.Add(DetailSet::onFriendReady.Subscribe(
        [this](std::int64_t id, const FriendDetailsData* record) { onFriendReady(id, record); }));
    subscriptions.Add(DetailSet::onMomentReady.Subscribe(
        [this](std::int64_t id, const std::vector<FriendMomentData>& moments) { onMomentReady(id, moments); }));
}

void FriendDetail::Start() {
    if (Button* back = btn_backToManage.Get())
        back->onClick.AddListener([] { OnBack.Raise(); });
    // The hooks go on before the first refresh, so the width handler is in place when the moments
    // create rows.
    listHooks.Attach(*this, sv_detailMoment.Get(), ROW_TEMPLATE, rt_momentItem.Get(), FriendListHooks::RowWidth::Shared,
                     [this] { Refresh(); });
    // ChangeRole may run before Start. It then only draws the profile, and the Refresh below makes
    // the request it left out; with no profile chosen yet, that Refresh returns at once.
    isStarted = true;
    Refresh();
}

void FriendDetail::OnDisable() {
    // Late replies are ignored until the next profile.
    role.reset();
    roleId.reset();
}

void FriendDetail::OnDestroy() {
    subscriptions.Clear();
    listHooks.Detach();
}

// Also false while no profile is shown or no account manager exists, so such cases are treated as
// a friend's page.
bool FriendDetail::isOwn() const {
    const AccountManager* accounts = AccountManager::Instance();
    return roleId && accounts && accounts->RoleID() == *roleId;
}

void FriendDetail::ChangeRole(const CharacterInfo& profile) {
    role = profile;
    roleId = profile.RoleID();
    // isOwn compares roleId, so this has to follow the assignment above.
    if (isOwn())
        if (DataHandler* hub = DataHandler::Instance())
            hub->ReadMyMoment();
    CharacterInfo& shown = *role;
    // Level and likes are passed as null: the level is written just below, and the likes wait for
    // the record in onFriendReady.
    FriendRows::DrawProfile({txt_city.Get(), txt_name.Get(), nullptr, nullptr, img_sex.Get(), img_head.Get()}, shown,
                            spr_loading, Guarded(this, &FriendDetail::onHead, *roleId));
    if (Text* level = txt_level.Get())
        level->SetText(std::to_string(shown.Level()));
    if (Image* title = img_title.Get())
        title->SetSprite(shown.TitleSprite());
    // Switches the button's parent object, so whatever else sits under that parent is hidden with
    // it on the rider's own page.
    if (Button* back = btn_backToManage.Get())
        ComponentExtension::SetActive(back->gameObject().parent(), !isOwn());
    if (isStarted)
        Refresh();
}

void FriendDetail::onHead(std::int64_t id, std::shared_ptr<const Sprite> picture) {
    if (isShown(id))
        FriendRows::ShowHead(img_head.Get(), std::move(picture));
}

void FriendDetail::Refresh() {
    if (!roleId)
        return;
    // Turned off again by onFriendReady or onMomentReady, whichever comes first for this profile.
    ComponentExtension::Active(loading.Get());
    if (Text* hours = txt_time.Get())
        hours->SetText("0.0小时");
    if (Text* distance = txt_distance.Get())
        distance->SetText("0.00公里");
    if (Text* tip = txt_tip.Get())
        tip->SetText("");
    // Raised last: a handler that replies within this call then overwrites the zeros and the empty
    // tip, instead of being overwritten by them.
    OnRefresh.Raise(*roleId);
}

void FriendDetail::onFriendReady(std::int64_t id, const FriendDetailsData* record) {
    if (!isShown(id))
        return;
    ComponentExtension::Deactive(loading.Get());
    // A null record is drawn as zeros. With a record, a total of 12.34 hours reads "12.3小时" and a
    // distance of 5.678 reads "5.68公里".
    if (Text* hours = txt_time.Get())
        hours->SetText(fmt::format("{:.1f}小时", record ? record->TotalDuring() : 0.0));
    if (Text* distance = txt_distance.Get())
        distance->SetText(fmt::format("{:.2f}公里", record ? record->TotalDistance() : 0.0));
    if (Text* hot = txt_hot.Get())
        hot->SetText(std::to_string(record ? record->TotalLikeNum() : 0));
}

void FriendDetail::onMomentReady(std::int64_t id, const std::vector<FriendMomentData>& moments) {
    if (!isShown(id))
        return;
    ComponentExtension::Deactive(loading.Get());
    if (ScrollView* list = sv_detailMoment.Get()) {
        // Only the number of moments is given to the list here, not the moments themselves.
        list->SetNumItems(static_cast<int>(moments.size()));
        list->RefreshList();
        list->BackTop();
    }
    if (Text* tip = txt_tip.Get()) {
        // Refresh emptied this text, so it is written on each reply, though the tip is visible
        // only when there are no moments.
        tip->SetText(isOwn() ? OWN_EMPTY_TIP : FRIEND_EMPTY_TIP);
        ComponentExtension::SetActive(tip, moments.empty());
    }
}
