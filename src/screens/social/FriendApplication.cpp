/*
 * Lists the friend applications waiting for an answer. It raises onRefresh to ask for them, and
 * the reply comes back through FriendSet's event, which sets the row count and switches between
 * the empty tip and the agree-all button. The request goes out on start, on each later enabling
 * and from the list's own refresh hook.
 */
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
#include "ui/ScrollView.h"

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
    listHooks.Attach(*this, sv_application.Get(), ROW_TEMPLATE, rt_application.Get(), FriendListHooks::RowWidth::Whole,
                     [] { onRefresh.Raise(); });
    // Set after the rows are attached. Until then OnEnable stays silent, so the first request
    // comes from here, when the list can take the answer.
    isStarted = true;
    onRefresh.Raise();
}

void FriendApplication::OnEnable() {
    if (isStarted)
        onRefresh.Raise();
}

// Hidden now so that the next opening does not offer it before a fresh list has arrived.
void FriendApplication::OnDisable() { ComponentExtension::Deactive(btn_agreeAll.Get()); }

void FriendApplication::OnDestroy() {
    subscriptions.Clear();
    listHooks.Detach();
}

void FriendApplication::onApplyListReady(const std::vector<FriendData>& applies) {
    // Exactly one of the two shows: the tip for an empty list, the button otherwise.
    ComponentExtension::SetActive(txt_tip.Get(), applies.empty());
    ComponentExtension::SetActive(btn_agreeAll.Get(), !applies.empty());
    if (ScrollView* list = sv_application.Get())
        list->SetNumItems(static_cast<int>(applies.size()));
}

void FriendApplication::onAgreeAll() {
    // No callback is passed and nothing is redrawn here; the rows change with the next
    // onApplyListReady.
    if (DataHandler* hub = DataHandler::Instance())
        hub->OpAllFriendApply(Request::AGREE, nullptr);
}
