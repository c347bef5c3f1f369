#pragma once

#include <optional>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "rooms/Messages.h"
#include "server/FriendRecords.h"
#include "ui/UIView.h"

class Button;
class GameObject;
class Image;
class Text;
class ViewBinder;

// The one-to-one wait screen ("LobbyUI" "FriendPKLoading"): the inviter waits here for his
// friend's answer and may withdraw ("0416"); both riders see the opponent here between the room's
// completion ("0407") and the start of the race. Opened by the friend-race screen, by the
// invitation pop-up after an acceptance, and by the home screen's rejoin.
class FriendPKLoadingUI final : public UIView {
public:
    static constexpr float RETURN_DELAY = 3; // seconds the outcome hint stays
    static constexpr const char* CANCEL_LOG = "取消PK";
    static constexpr const char* FRIEND_FALLBACK = "好友";

    static std::string WaitLine(const std::string& friendName);
    static std::string RefusedLine(const std::string& friendName);
    static std::string NoAnswerLine(const std::string& friendName);

    Ref<Button> btn_back;
    Ref<Text> timertext;
    Ref<GameObject> friendWait;
    Ref<Text> tex_friendWait;
    Ref<GameObject> friendInfo;
    Ref<Image> FriendHead;
    Ref<Text> FriendName;
    Ref<Image> FriendTitle;
    Ref<Image> UserHead;
    Ref<Text> UserName;
    Ref<Image> UserTitle;
    Ref<GameObject> AwaitHint;
    Ref<GameObject> friendHint;
    Ref<Text> friendHint_Text;
    // The invited friend (`friend` is a keyword); absent on the invited side until the room is complete.
    std::optional<FriendData> invitedFriend;

    void SetFriend(const FriendData& data) { invitedFriend = data; }
    bool beforePopInvite() override { return false; }
    void onInviteAccpeted(bool) override {}
    void BindFields(ViewBinder& binder) override;

    void onReturn();
    void ReturnChampionMatchUI();
    void UserInfo();
    void UpdateUI();
    void ReceiveUI();
    void StartGame();
    void OnRoomOK(const Messages::M0407_RoomOkResp& resp);
    void OnRefusePk(const Messages::M0412_RefusePkResp& resp);
    void OnCancelPk(const Messages::M0416_CancelPkResp& resp);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void onRoomOK();
    void showHint(const std::string& line);
    void stopTimer();
    void showSeconds(std::int64_t seconds);
    void onFriendScreen(GameObject* screen);
    std::string friendName() const;

    bool isReturning = false; // the friend-race screen is being opened
    TimerId timer;            // UpdateUI while waiting, ReceiveUI once matched
    TimerId returnTimer;
    SubscriptionSet roomEvents; // The room client's events, from creation to destruction.
};
