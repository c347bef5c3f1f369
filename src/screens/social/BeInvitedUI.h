#pragma once

#include <cstdint>
#include <string>

#include "base/GameType.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "rooms/Messages.h"
#include "ui/IInvitePopup.h"
#include "ui/UIView.h"

class Button;
class Text;
class ViewBinder;

// The friend-race invitation pop-up ("CommonUI" "BeInvited") of the invited rider: one invitation
// with its 60 s to answer, the answer as room message "0411", and the move on to the next screen
// once the server confirms the room. Opened by whichever open screen allows it (the screen base);
// it raises the three acceptance events that every open screen answers.
class BeInvitedUI final : public UIView, public IInvitePopup {
public:
    static constexpr float ANSWER_SECONDS = 60; // real seconds from the notice
    static constexpr float COUNT_ROUNDING = 0.001f; // so that float noise never shows 61
    static constexpr const char* NETWORK_MESSAGE = "您的网络异常，请检查您的网络";
    static constexpr const char* PLAYING_MESSAGE = "您已开始比赛!";
    static constexpr const char* LAPSED_MESSAGE = "邀请失效，未能加入比赛。";

    // The invitation line for that inviter's name.
    static std::string InviteLine(const std::string& inviter);

    Ref<Button> btn_receive;
    Ref<Button> btn_refuse;
    Ref<Text> tex_PkRoleId;
    Ref<Text> tex_Count;

    // Seconds past the answer window that an accepted invitation waits for its room before it is
    // given up; a setting, so that a test can make it short.
    float answerGraceSeconds = 10;

    float recvTime = -ANSWER_SECONDS; // unscaled seconds since the engine started
    bool holding = false;             // an answer is under way: new notices are ignored
    std::string roomId;
    std::int64_t mapId = 0;
    std::string roleName;
    std::int64_t roleId = 0;
    GameType gameType = GameType::FriendPK;

    void OnNoticePk(const Messages::M0415_NoticePkResp& resp) override;
    bool beforePopInvite() override { return false; }
    void onInviteAccpeted(bool accepted) override;
    void BindFields(ViewBinder& binder) override;

    void Receive();
    void Refuse();
    // The reply of the open screens to an accept tap; only the first reply to a tap counts.
    void onConfirmAccept(bool confirm);
    void Answer(int accept);
    void onEnter();
    void onSet();
    void OnRoomOK(const Messages::M0407_RoomOkResp& resp);
    void OnRoomInfo(const Messages::M0419_RoomInfoResp& resp);
    void OnAcceptPkTimeout(const Messages::M0411_AcceptPkTimeoutResp& resp);
    void OnBeforeRoomCreate();
    // A friend was deleted; the pop-up of that inviter closes. The friends screen's deletion
    // event is joined to it where that screen lives.
    void OnDelete(std::int64_t roleID);
    void UpdateUI();

    bool isCounting() const { return static_cast<bool>(countDown); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void onTapReply(std::uint64_t tap, bool confirm);
    void onAnswerLapsed();
    void showLapsed();
    void startCountDown();
    void stopCountDown();
    void setButtons(bool isOn);
    void showLine();
    void onWaitScreen(GameObject* screen);
    void onRaceScreen(GameObject* screen);
    static bool isOnline();
    static void showNetworkDialog();

    std::uint64_t acceptTaps = 0; // the tap whose first reply is still awaited
    std::uint64_t repliedTap = 0; // the last tap that got its reply
    bool isAccepted = false;      // "0411" with isAccept 1 went out
    bool isOpening = false;       // the next screen is being opened
    bool isLapsed = false;        // the invitation is gone; nothing more is answered
    TimerId countDown;
    TimerId answerWatch;         // an accepted invitation whose room never comes
    SubscriptionSet popupEvents; // The room client's and the data hub's events, from creation to destruction.
};
