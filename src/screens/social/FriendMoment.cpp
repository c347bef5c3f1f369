/*
 * Fills a list with the friends' moments through a request and an event. Start, and OnEnable on
 * later showings, ask the DataHandler for the feed and put up the loading mark; the result comes
 * back through MomentSet::onMomentReady, which sets the row count and the tip. Awake subscribes
 * first, so the listener is in place before Start sends a request.
 */
#include "screens/social/FriendMoment.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendRows.h"
#include "screens/social/MomentSet.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"
#include "ui/ScrollView.h"

void FriendMoment::BindFields(ViewBinder& binder) {
    binder.Bind("sv_moment", sv_moment);
    binder.Bind("txt_tip", txt_tip);
    binder.Bind("rt_momentItem", rt_momentItem);
    binder.Bind("loading", loading);
}

void FriendMoment::Awake() {
    subscriptions.Add(MomentSet::onMomentReady.Subscribe(
        [this](const std::vector<FriendMomentData>* moments) { onMomentReady(moments); }));
}

void FriendMoment::Start() {
    listHooks.Attach(*this, sv_moment.Get(), ROW_TEMPLATE, rt_momentItem.Get(), FriendListHooks::RowWidth::Whole,
                     [this] { Refresh(); });
    isStarted = true;
    if (DataHandler* hub = DataHandler::Instance())
        hub->ReadFriendMoment();
    Refresh();
}

void FriendMoment::OnEnable() {
    // An enable that comes before Start sends nothing: the first request belongs to Start, after
    // the list hooks are attached.
    if (!isStarted)
        return;
    if (DataHandler* hub = DataHandler::Instance())
        hub->ReadFriendMoment();
    Refresh();
}

void FriendMoment::OnDestroy() {
    subscriptions.Clear();
    listHooks.Detach();
}

void FriendMoment::Refresh() {
    ComponentExtension::Deactive(txt_tip.Get());
    ComponentExtension::Active(loading.Get());
    OnRefresh.Raise();
}

void FriendMoment::onMomentReady(const std::vector<FriendMomentData>* moments) {
    ComponentExtension::Deactive(loading.Get());
    ScrollView* list = sv_moment.Get();
    // Null is a failed read, an empty vector a feed without moments: with 5 rows shown, null keeps
    // them and hides the tip, an empty vector sets the count to 0 and shows it.
    if (!moments) {
        // A failure keeps the rows on screen.
        ComponentExtension::SetActive(txt_tip.Get(), !list || list->numItems() == 0);
        return;
    }
    ComponentExtension::SetActive(txt_tip.Get(), moments->empty());
    if (!list)
        return;
    list->SetNumItems(static_cast<int>(moments->size()));
    list->RefreshList();
    list->BackTop();
}
