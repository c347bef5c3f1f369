/*
 * Turns heartbeats and HTTP result codes into dialogs without stacking copies of them. A kick-off
 * only sets isKickedOff; the coroutine started in Awake() shows its dialog, and while the flag is
 * set further heartbeats and codes are ignored. Dialogs arrive through callbacks, so an opening
 * flag covers the time until then and a reference the time after. Invitations are queued while
 * their popup loads and handed over together.
 */
#include "ui/ReplyNotices.h"

#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/core/Task.h"
#include "platform/log/Trace.h"
#include "rooms/UDPClient.h"
#include "transport/HttpUtility.h"
#include "transport/MotionCode.h"
#include "ui/ConfirmUI.h"
#include "ui/IInvitePopup.h"
#include "ui/UIViewRoot.h"

namespace {

constexpr const char* EXEC_ERROR_MESSAGE = "数据异常";
constexpr const char* NETWORK_ERROR_MESSAGE = "通讯异常";

} // namespace

void ReplyNotices::Awake() {
    subscriptions.Add(
        UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& resp) { onHeartBeat(resp); }));
    subscriptions.Add(HttpUtility::motionNotify.Subscribe(
        [this](std::int64_t code, const std::string& message) { onMotionData(code, message); }));
    StartCoroutine(watchKickOff());
}

// The opening flag matters here: between the request and the callback networkDialog is still
// empty, and the error would be taken for dismissed.
void ReplyNotices::Update() {
    // The communication-failure dialog went away without its button: failures show again.
    if (hasNetworkError && !isNetworkDialogOpening && !networkDialog)
        hasNetworkError = false;
}

UIViewRoot* ReplyNotices::root() const { return gameObject().GetComponent<UIViewRoot>(); }

bool ReplyNotices::isSceneChanging() const {
    UIViewRoot* screens = root();
    // Without a root there is no scene change to wait for, so failures are shown.
    return screens && screens->loading();
}

Task ReplyNotices::watchKickOff() {
    co_await WaitUntil([this] { return isKickedOff; });
    Trace::Line("kick-off: the account signed in on another device");
    ConfirmUI::Show(
        KICK_OFF_MESSAGE, "重启", [] { UIViewRoot::Restart(true); }, "关闭", [] { UIViewRoot::QuitApp(); });
}

void ReplyNotices::ClearKickOff() { isKickedOff = false; }

void ReplyNotices::onHeartBeat(const Messages::M0414_HeartbeatResp& resp) {
    if (isKickedOff)
        return;
    // A role id of 0 in the reply has the same effect as the KICKOFF code in onMotionData().
    isKickedOff = resp.roleid() == 0;
}

void ReplyNotices::onMotionData(std::int64_t code, const std::string& message) {
    if (isKickedOff)
        return;
    // The named codes are tested first, so one of 400 or more gets its own handling instead of the
    // general failure dialog.
    if (code == MotionCode::EXEC_ERROR) {
        showOnce(EXEC_ERROR_MESSAGE);
    } else if (code == MotionCode::REQUEST_ERROR) {
        showOnce(message);
    } else if (code == MotionCode::KICKOFF) {
        isKickedOff = true;
    } else if (code >= 400 && !hasNetworkError && !isSceneChanging()) {
        // Set before the dialog is requested, so a burst of failures opens a single one. The
        // button clears it through onNetworkConfirmed(); Update() covers a dialog that went away
        // by other means.
        hasNetworkError = true;
        isNetworkDialogOpening = true;
        ConfirmUI::Show(NETWORK_ERROR_MESSAGE, "", nullptr, ConfirmUI::OK_TEXT,
                        Guarded(this, &ReplyNotices::onNetworkConfirmed),
                        Guarded(this, &ReplyNotices::onNetworkDialog));
    }
}

void ReplyNotices::showOnce(const std::string& message) {
    // One dialog of a text at a time: a failing refresh must not bury the screen under copies.
    OneDialog& shown = errorDialogs[message];
    if (shown.isOpening || shown.dialog)
        return;
    // Set before Show(): if the callback ran inside that call, a flag set afterwards would stay
    // true and block this text from then on.
    shown.isOpening = true;
    ConfirmUI::Show(message, "", nullptr, ConfirmUI::OK_TEXT, nullptr,
                    Guarded(this, &ReplyNotices::onErrorDialog, message));
}

void ReplyNotices::onErrorDialog(const std::string& message, ConfirmUI* dialog) {
    // The text finds the entry again once the dialog has arrived. A null dialog leaves the
    // reference empty, so the same text can be shown next time.
    OneDialog& opened = errorDialogs[message];
    opened.isOpening = false;
    opened.dialog = Ref<ConfirmUI>(dialog);
}

void ReplyNotices::onNetworkDialog(ConfirmUI* dialog) {
    // If the dialog did not open, the flag and the empty reference let the next Update() clear
    // hasNetworkError.
    isNetworkDialogOpening = false;
    networkDialog = Ref<ConfirmUI>(dialog);
}

void ReplyNotices::onNetworkConfirmed() { hasNetworkError = false; }

void ReplyNotices::ShowInvite(const Messages::M0415_NoticePkResp& resp) {
    // Every open screen passes the same notice on; it counts once.
    std::string key = resp.SerializeAsString();
    // A notice is a repeat only if its serialised bytes and the frame both match; the same
    // invitation in a later frame counts as new.
    std::uint64_t frame = Time::frameCount();
    if (key == lastInvite && frame == lastInviteFrame)
        return;
    lastInvite = key;
    lastInviteFrame = frame;
    // Queued before the checks below, so a notice that comes while the popup is loading, or while
    // there is no root, waits for the next popup that arrives.
    pendingInvites.push_back(resp);
    UIViewRoot* screens = root();
    if (isInviteOpening || !screens)
        return;
    isInviteOpening = true;
    screens->LoadView<IInvitePopup>("CommonUI", "BeInvited", Guarded(this, &ReplyNotices::onInvitePopup),
                                    screens->LastIndex(), true);
}

void ReplyNotices::onInvitePopup(IInvitePopup* popup) {
    isInviteOpening = false;
    // The queue is emptied before delivery, so a notice added while the popup handles these goes
    // into a fresh one. The explicit clear is needed because a moved-from vector has no specified
    // content. Without a popup the taken notices are dropped.
    std::vector<Messages::M0415_NoticePkResp> notices = std::move(pendingInvites);
    pendingInvites.clear();
    if (!popup)
        return;
    for (const Messages::M0415_NoticePkResp& notice : notices)
        popup->OnNoticePk(notice);
}
