#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"
#include "ui/UIView.h"

class Button;
class Image;
class RankingItem;
class ScrollView;
class Text;
class Toggle;
struct RankData;

// The leaderboard ("LobbyUI" "RankUI"), opened from the home screen: this month's, all-time or
// the cities' board, the first two by calories, riding time or distance, with the rider's own row
// above the list. The list's RankSet fetches and caches the boards; back returns home.
class RankUI final : public UIView {
public:
    static constexpr float PULL_REFRESH = -100; // a pull past the list's top further than this refreshes

    // (period, kind) of the board to show; RankSet is the listener.
    static inline Event<std::int32_t, std::int32_t> onTypeChanged;

    Ref<Toggle> tgl_monthList;
    Ref<Toggle> tgl_totalList;
    Ref<Toggle> tgl_cityList;
    Ref<Text> tgl_monthTex;
    Ref<Text> tgl_totalTex;
    Ref<Text> tgl_cityText;
    Ref<Toggle> tgl_calorieList;
    Ref<Toggle> tgl_timeList;
    Ref<Toggle> tgl_distanceList;
    Ref<Text> tgl_calorieTex;
    Ref<Text> tgl_timeTex;
    Ref<Text> tgl_distanceTex;
    Ref<Button> btn_back;
    Ref<RankingItem> item_player;
    Ref<Image> ima_startPlayer;
    Ref<ScrollView> scroll_rank;
    Color color_select{25.0f / 255, 34.0f / 255, 45.0f / 255, 1};

    std::int32_t rankPeriodType = 1;
    std::int32_t rankType = 1;

    void BindFields(ViewBinder& binder) override;
    void onToogle(bool isOn, std::int32_t period, std::int32_t kind);
    void UpdateView();
    void onDataReady(const std::vector<RankData>* list);
    void OnOverPull(Vector2 pull);
    void onBack();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void onBeforeCreatItem(Rect area, Vector2& size);
    void onHomeOpened(GameObject* home);
    void colourLabels();

    SubscriptionSet subscriptions; // the boards, from creation to destruction
    std::uint64_t beforeCreateListener = 0;
    std::uint64_t overPullListener = 0;
};
