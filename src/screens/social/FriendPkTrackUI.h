#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "loading/ILoadTask.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "rooms/Messages.h"
#include "server/FriendRecords.h"
#include "ui/InnerUITemplate.h"

class Button;
class ChampionRoom;
class GameObject;
class IDataSet;
class RoomListPanel;
class ScrollView;
class Text;
namespace Configs {
class GameConfig;
}

// The friend-race screen ("LobbyUI" "FriendPkTrackUI"): on "1V1" the rider picks a track and a
// friend and invites him ("0410"), then waits on the wait screen; on "4V4" he picks a friend's team
// room from the list or creates one on a picked track, and acts in the room panel. The room list
// with its refresh lock is the carried RoomListPanel; the room panel is the carried ChampionRoom.
class FriendPkTrackUI final : public InnerUITemplate {
public:
    static constexpr const char* TAB_1V1 = "1V1";
    static constexpr const char* TAB_4V4 = "4V4";
    static constexpr const char* INVITE_TEXT = "邀请好友开始比赛";
    static constexpr const char* CREATE_TEXT = "创建比赛房间";
    static constexpr const char* NETWORK_MESSAGE = "您的网络异常，请检查您的网络";
    static constexpr const char* INVITE_FAILED = "未能邀请好友参赛!";
    static constexpr const char* JOIN_FAILED = "无法加入房间，请检查您的网络后重试";
    static constexpr const char* CLOSE_ROOM_MESSAGE = "离开房间后会关闭房间，您确定现在关闭房间吗？";
    static constexpr float TOAST_SECONDS = 1;

    Ref<Button> btn_start;
    Ref<Text> txt_start;
    Ref<Button> btn_refresh;
    Ref<ScrollView> sv_unit;
    Ref<ScrollView> sv_course;
    Ref<ScrollView> sv_roomList;
    Ref<RoomListPanel> roomList;
    Ref<ChampionRoom> roomUI;
    Ref<GameObject> friendPKState;
    Ref<Button> btnFriendState;
    Ref<ScrollView> sv_invite;
    std::string pkType;
    const Configs::GameConfig* selectedGame = nullptr;
    std::string selectedRoom;
    std::optional<FriendData> selectedFriend;

    UIViewPath defaultPreUI() const override { return UIPath::MatchUI; }
    void BindFields(ViewBinder& binder) override;
    void onSize() override;
    void onInviteAccpeted(bool accepted) override;

    void ShowMatch();
    void onStartClick();
    void onHideFriendState();
    void onUnitChanged(int index, bool loop, IDataSet* source);
    void onGameSelected(int index, bool loop, IDataSet* source);
    void onRoomSelected(int index, bool loop, IDataSet* source);
    void onFriendSelected(const FriendData& data);
    void onDataReady();
    void onUnitItemReady();
    void onCloseRoom(const std::string& roomId);
    void onInviteFriend(const std::string& roomId);
    void onStartGame(const std::string& roomId);
    void OnPk(const Messages::M0410_PkResp& resp);
    void onRoomCancel(const Messages::M0418_RoomCancelResp& resp);
    void OnRoomOK();
    void OnRoleAddress(const Messages::M0409_RoleAddressResp& resp);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static bool isOnline();
    static void showNetworkDialog();
    void whenOnline(std::function<void()> action);
    void onFriendActive();
    void onInvite(const FriendData& data);
    void onCreateRoom();
    void createRoomOn(std::int64_t track);
    void onCreate(std::int64_t track);
    void onCreated(std::int64_t track, const std::string& roomId, const std::string& message);
    void onJoined(std::string roomId, bool success, const std::string& message);
    void onStarted(std::string roomId, bool success);
    void onWaitScreen(FriendData invited, GameObject* screen);
    static void onSet();
    void pickView(ScrollView* list);
    void showRoom(const std::string& roomId);
    void hideRoom();
    // Starts the team race when the rider's room is gathering or racing; true when it did.
    bool startWhenGathered();

    bool answeredAccept = false; // BeInvitedUI::onAccepted is answered once
    bool isLeaving = false;      // a ride or the wait screen takes over
    LoadTaskHandle rowTemplate;
    SubscriptionSet subscriptions;
    SubscriptionSet unitReady; // the tab list's rebuild, armed at creation and by ShowMatch
};
