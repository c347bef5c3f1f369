#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "rooms/Messages.h"
#include "server/MatchRecords.h"
#include "ui/InnerUITemplate.h"

class Button;
class GameObject;
class Image;
class MatchItem;
class ScrollView;
class Text;
class Toggle;

// The champion race ("LobbyUI" "ChampionMatchUI"), opened from the match hub or by the home screen
// on a room still matching: the current match's route, its today and overall rankings, the start
// button and the matching board that counts down while the room service gathers riders. Once the
// room is complete it hands over into the champion ride.
class ChampionMatchUI final : public InnerUITemplate {
public:
    static constexpr const char* NETWORK_ERROR = "您的网络异常，请检查您的网络";
    static constexpr const char* REFUSED = "请求错误！";
    static constexpr const char* WAITING = "等待其他玩家";
    static constexpr const char* RETRY_TEXT = "重试";
    static constexpr float TICK_SECONDS = 1;
    static constexpr float RETRY_SECONDS = 10;
    static constexpr float PULL_REFRESH = -100;
    static constexpr float MIN_FRAME_WIDTH = 2160;
    static constexpr float MAX_FRAME_WIDTH = 2560;

    static inline Event<::RankType> onTypeChanged;

    Ref<GameObject> frame;
    Ref<Button> btn_start;
    Ref<Toggle> tgl_today;
    Ref<Toggle> tgl_general;
    Ref<Text> txt_todayText;
    Ref<Text> txt_generalText;
    Ref<Image> img_map;
    Ref<Text> txt_mapname;
    Ref<Text> txt_maptime;
    Ref<GameObject> mapculty; // its children are the stars, in order
    Ref<GameObject> matchingBoard;
    Ref<Text> matchingTime;
    Ref<MatchItem> item_player;
    Ref<ScrollView> sv_rank;
    ::RankType rankType = ::RankType::CHAMPION_TODAY;

    UIViewPath defaultPreUI() const override { return UIPath::MatchUI; }
    void BindFields(ViewBinder& binder) override;

    // Room steps.
    void StartMatching();
    void StartGame();
    void UpdateUI();
    void Retry();
    void onStartClick();
    void onEnter();
    void onSet();

    // Room handlers.
    void OnEnterRoom(const Messages::M0401_RoomEnterResp& resp);
    void OnRoomOK(const Messages::M0407_RoomOkResp& resp);
    void OnRoleAddress(const Messages::M0409_RoleAddressResp& resp);
    void OnGameExit(bool success, const std::string& message);

    // Ranking.
    void onCurrent(bool isOn);
    void onGeneral(bool isOn);
    void UpdateView();
    void onDataReady(const ChampionRank& ranking);
    void OnOverPull(Vector2 pull);
    void onSize() override;

    // The race length: minutes as a plain number without trailing zeros.
    static std::string MapTimeText(float seconds);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void enableButtons(bool interactable);
    void enableStart(bool interactable);
    void onOnline();
    void onOffline();
    void stopTimers();
    void scheduleRetry();
    void beginRide();
    void showNetworkError();
    void onRetryClick();
    void selectPeriod(::RankType type);

    SubscriptionSet subscriptions;
    bool isEntering = false; // the start asked for a room and no "0401" has answered yet
    std::uint64_t overPullListener = 0;
    TimerId matchTick;
    TimerId retryTimer;
};
