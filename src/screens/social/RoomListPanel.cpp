/*
 * Shows the friends' rooms and limits how often they are fetched. The button and an over-pull
 * share onRefreshClick, which checks the age of the hub's list and locks the button until
 * onFetched. The rows follow the hub's own event, which resets their count, while a one-second
 * timer keeps the button's text in step.
 */
#include "screens/social/RoomListPanel.h"

#include <fmt/format.h>

#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "server/DataHandler.h"
#include "ui/IDataSet.h"
#include "ui/ScrollView.h"
#include "ui/UIViewRoot.h"

void RoomListPanel::BindFields(ViewBinder& binder) {
    binder.Bind("sv_roomList", sv_roomList);
    binder.Bind("btn_refresh", btn_refresh);
    binder.Bind("txt_refresh", txt_refresh);
}

void RoomListPanel::Awake() {
    subscriptions.Add(DataHandler::onRoomListUpdate.Subscribe([this] { onRoomListUpdate(); }));
}

void RoomListPanel::Start() {
    // The button checks its own guards first and plays the click sound only when it fetches.
    if (Button* button = btn_refresh.Get())
        button->onClick.AddListener([this] { onRefreshClick(); });
    if (ScrollView* list = sv_roomList.Get())
        list->OnOverPull.AddListener([this](Vector2 pull) { OnOverPull(pull); });
    RefreshRoomList();
    countTimer = Engine::Current().GetTimers().Every(*this, COUNT_EVERY_SECONDS, [this] { RefreshRoomList(); });
}

void RoomListPanel::OnDestroy() {
    // The engine may already be gone at shutdown, so the timer is cancelled only while there is
    // one.
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(countTimer);
    subscriptions.Clear();
    Component::OnDestroy();
}

std::int64_t RoomListPanel::sinceFetch() {
    DataHandler* hub = DataHandler::Instance();
    // Without a hub the whole clock value comes back, far above REFRESH_TICKS, so the label shows
    // no countdown.
    return Clocks::UtcNowTicks() - (hub ? hub->RoomListTicks() : 0);
}

void RoomListPanel::RefreshRoomList() {
    const std::int64_t elapsed = sinceFetch();
    // At 250000000 ticks 25 s have passed, and the text counts down from 60 to show (35).
    if (Text* label = txt_refresh.Get())
        label->SetText(elapsed >= REFRESH_TICKS ? std::string("刷新列表")
                                                : fmt::format("({})", 60 - elapsed / 10000000));
}

void RoomListPanel::onRefreshClick() {
    Button* button = btn_refresh.Get();
    DataHandler* hub = DataHandler::Instance();
    if (!hub || sinceFetch() < REFRESH_TICKS || (button && !button->interactable()))
        return;
    // Locked before the request, so a second tap or pull during it is refused above; onFetched
    // unlocks it after success and failure alike.
    if (button)
        button->SetInteractable(false);
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    hub->GetRoomList4v4(Guarded(this, &RoomListPanel::onFetched));
}

void RoomListPanel::onFetched(bool) {
    if (Button* button = btn_refresh.Get())
        button->SetInteractable(true);
    RefreshRoomList();
}

void RoomListPanel::OnOverPull(Vector2 pull) {
    // The vertical part is negative for this pull: -120 asks for a fetch, -100 does not yet.
    if (pull.y < PULL_REFRESH)
        onRefreshClick();
}

void RoomListPanel::onRoomListUpdate() {
    ScrollView* list = sv_roomList.Get();
    if (!list || !list->gameObject().activeInHierarchy())
        return;
    IDataSet* source = list->DataSet.Get();
    list->SetNumItems(source ? source->Count() : 0);
}
