#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class Button;
class ScrollView;
class Text;
class ViewBinder;

// The list of the friends' team rooms with its refresh button: a fetch at most once a minute,
// by the button or by pulling the list down beyond PULL_REFRESH; the rows are rebuilt whenever the
// data hub has a new list. A part of the friend-race screen's team tab.
class RoomListPanel final : public Component {
public:
    static constexpr float PULL_REFRESH = -100;              // the over-pull's vertical component
    static constexpr std::int64_t REFRESH_TICKS = 600000000; // 60 s in 100 ns ticks
    static constexpr float COUNT_EVERY_SECONDS = 1;

    Ref<ScrollView> sv_roomList;
    Ref<Button> btn_refresh;
    Ref<Text> txt_refresh;

    void RefreshRoomList();
    void onRefreshClick();
    void OnOverPull(Vector2 pull);
    void onRoomListUpdate();

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // 100 ns ticks since the last successful fetch.
    static std::int64_t sinceFetch();
    void onFetched(bool success);

    SubscriptionSet subscriptions;
    TimerId countTimer;
};
