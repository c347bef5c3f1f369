#include "screens/social/FriendApplication.h"

#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendRows.h"
#include "screens/social/FriendSet.h"
#include "server/DataHandler.h"
#include "transport/Request.h"
#include "ui/ComponentExtension.h"

void FriendApplication::BindFields(ViewBinder& binder) {
    binder.Bind("sv_application", sv_application);
    binder.Bind("rt_application", rt_application);
    binder.Bind("btn_agreeAll", btn_agreeAll);
    binder.Bind("txt_tip", txt_tip);
}

void FriendApplication::Awake() {
    subscriptions.Add(FriendSet::onApplyListReady.Subscribe(
        [this](const std::vector<FriendData>& applies) { onApplyListReady(applies); }));
}

void FriendApplication::Start() {
    if (Button* agreeAll = btn_agreeAll.Get())
        agreeAll->onClick.AddListener([this] { onAgreeAll(); });
    if (ScrollView* list = sv_application.Get()) {
        beforeCreateHook =
            list->onBeforeCreatItem.AddListener([this](Rect rect, ScrollView::Margin& margin, Vector2& spacing) {
                onBeforeCreatItem(rect, margin, spacing);
            });
        overPullHook = list->OnOverPull.AddListener([this](Vector2 pull) { onOverPull(pull); });
        rowTask = FriendRows::LoadRowTemplate(*this, *list, ROW_TEMPLATE);
    }
    isStarted = true;
    onRefresh.Raise();
}

void FriendApplication::OnEnable() {
    if (isStarted)
        onRefresh.Raise();
}

void FriendApplication::OnDisable() { ComponentExtension::Deactive(btn_agreeAll.Get()); }

void FriendApplication::OnDestroy() {
    subscriptions.Clear();
    if (ScrollView* list = sv_application.Get()) {
        list->onBeforeCreatItem.RemoveListener(beforeCreateHook);
        list->OnOverPull.RemoveListener(overPullHook);
    }
}

void FriendApplication::onApplyListReady(const std::vector<FriendData>& applies) {
    ComponentExtension::SetActive(txt_tip.Get(), applies.empty());
    ComponentExtension::SetActive(btn_agreeAll.Get(), !applies.empty());
    if (ScrollView* list = sv_application.Get())
        list->SetNumItems(static_cast<int>(applies.size()));
}

void FriendApplication::onAgreeAll() {
    if (DataHandler* hub = DataHandler::Instance())
        hub->OpAllFriendApply(Request::AGREE, nullptr);
}

void FriendApplication::onBeforeCreatItem(Rect, ScrollView::Margin&, Vector2&) {
    if (ScrollView* list = sv_application.Get())
        if (RectTransform* area = rt_application.Get())
            FriendRows::SetRowWidth(*list, area->rect().width);
}

void FriendApplication::onOverPull(Vector2 pull) {
    if (FriendRows::IsPullRefresh(pull))
        onRefresh.Raise();
}
