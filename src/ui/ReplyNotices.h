#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "rooms/Messages.h"

class ConfirmUI;
class IInvitePopup;
class Task;
class UIViewRoot;

// Turns what the servers tell the rider into dialogs: the kick-off (a heartbeat of role 0, or
// the kick-off reply code), failed replies and communication failures; and relays friend-race
// invitations to one pop-up. A component on the screen root's object, added by the root, whose
// methods for these forward here. Main thread only.
class ReplyNotices final : public Component {
public:
    static constexpr const char* KICK_OFF_MESSAGE = "您的账号在其他设备登录。";

    bool kickOff() const { return isKickedOff; }
    bool networkError() const { return hasNetworkError; }
    // Clears the kick-off once a rebuilt home has taken it. The watcher runs once in the root's
    // life, so a later kick-off shows no second dialog.
    void ClearKickOff();

    // Hands a friend-race invitation to the pop-up ("CommonUI" "BeInvited"), opening it at the
    // root's LastIndex when it is not there. However many screens pass on one notice, one pop-up
    // opens and it gets the notice once.
    void ShowInvite(const Messages::M0415_NoticePkResp& resp);

    // A heartbeat reply of the room client; role id 0 means the account signed in elsewhere.
    void onHeartBeat(const Messages::M0414_HeartbeatResp& resp);
    // The HTTP client's reply notice.
    void onMotionData(std::int64_t code, const std::string& message);

protected:
    void Awake() override;
    void Update() override;

private:
    Task watchKickOff();
    void onInvitePopup(IInvitePopup* popup);
    void showOnce(const std::string& message);
    void onErrorDialog(const std::string& message, ConfirmUI* dialog);
    void onNetworkDialog(ConfirmUI* dialog);
    void onNetworkConfirmed();
    // The screen root on this object, which also knows whether a scene change runs.
    UIViewRoot* root() const;
    bool isSceneChanging() const;

    bool isKickedOff = false;
    bool hasNetworkError = false;
    Ref<ConfirmUI> networkDialog;
    bool isNetworkDialogOpening = false;
    struct OneDialog {
        bool isOpening = false;
        Ref<ConfirmUI> dialog;
    };
    std::map<std::string, OneDialog> errorDialogs; // the failed-reply dialogs shown, by their text
    bool isInviteOpening = false;
    std::vector<Messages::M0415_NoticePkResp> pendingInvites;
    std::string lastInvite;
    std::uint64_t lastInviteFrame = 0;
    SubscriptionSet subscriptions; // The room client's heartbeats and the HTTP client's replies.
};
