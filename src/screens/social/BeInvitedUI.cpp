/*
 * Carries one race invitation from its notice to the next screen. OnNoticePk stores the invitation
 * and a one-second timer counts down from recvTime until the rider answers, which sets holding and
 * stops the count. An acceptance goes through beforeAccepted, CadenceCheck and Answer, then waits
 * for OnRoomOK in a friend race or OnRoomInfo in a team race. If no room comes, answerWatch or the
 * server's timeout message ends the wait in showLapsed.
 */
#include "screens/social/BeInvitedUI.h"

#include <algorithm>
#include <cmath>

#include "devices/WexoSDK.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "rooms/UDPClient.h"
#include "screens/social/FriendManage.h"
#include "screens/social/FriendPkTrackUI.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "ui/CadenceCheck.h"
#include "ui/ConfirmUI.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

std::string BeInvitedUI::InviteLine(const std::string& inviter) {
    return "<color=#33ECC2>" + inviter + "</color>邀请您进行一场骑行竞赛";
}

void BeInvitedUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("btn_receive", btn_receive);
    binder.Bind("btn_refuse", btn_refuse);
    binder.Bind("tex_PkRoleId", tex_PkRoleId);
    binder.Bind("tex_Count", tex_Count);
}

void BeInvitedUI::Awake() {
    UIView::Awake();
    popupEvents.Add(UDPClient::onRoomOK.Subscribe([this](const Messages::M0407_RoomOkResp& resp) { OnRoomOK(resp); }));
    popupEvents.Add(UDPClient::onAcceptPkTimeout.Subscribe(
        [this](const Messages::M0411_AcceptPkTimeoutResp& resp) { OnAcceptPkTimeout(resp); }));
    popupEvents.Add(
        UDPClient::onRoomInfo.Subscribe([this](const Messages::M0419_RoomInfoResp& resp) { OnRoomInfo(resp); }));
    popupEvents.Add(DataHandler::onBeforeRoomCreate.Subscribe([this] { OnBeforeRoomCreate(); }));
    popupEvents.Add(FriendManage::OnDelete.Subscribe([this](std::int64_t id) { OnDelete(id); }));
}

void BeInvitedUI::Start() {
    UITool::AddButtonClickLisitener(btn_receive.Get(), [this] { Receive(); });
    UITool::AddButtonClickLisitener(btn_refuse.Get(), [this] { Refuse(); });
    holding = false;
    setButtons(true);
    showLine();
    // This must precede startCountDown, which runs UpdateUI at once. With the initial recvTime of
    // -60 the time left would be -60 + 60 - now, which is not above zero, and the pop-up would
    // close as soon as it opened.
    recvTime = Engine::Current().UnscaledTime();
    startCountDown();
}

void BeInvitedUI::Update() {
    // Above every ordinary screen, below the toasts and loading panels.
    UIViewRoot* root = UIViewRoot::Instance();
    // A negative index has to stop here, before the cast below turns it into a huge unsigned
    // value.
    if (!root || root->LastIndex() < 0)
        return;
    const auto last = static_cast<std::size_t>(root->LastIndex());
    if (gameObject().GetSiblingIndex() != last)
        gameObject().SetSiblingIndex(last);
}

void BeInvitedUI::OnDestroy() {
    stopCountDown();
    if (answerWatch && Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(answerWatch);
    // The handlers added in Awake hold a plain this, so they must be gone before the object is.
    popupEvents.Clear();
    UIView::OnDestroy();
}

// While an answer is under way a new notice is dropped, so that Answer sends the room the rider
// tapped on. Otherwise the newer invitation replaces the one on show and gets its own full 60
// seconds: the running timer reads the new recvTime at its next tick.
void BeInvitedUI::OnNoticePk(const Messages::M0415_NoticePkResp& resp) {
    if (holding)
        return;
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    roomId = resp.roomid();
    mapId = resp.mapid();
    roleName = resp.rolename();
    roleId = resp.roleid();
    // Any game type other than TeamPK is handled as a friend race.
    gameType = resp.gametype() == static_cast<int>(GameType::TeamPK) ? GameType::TeamPK : GameType::FriendPK;
    showLine();
    recvTime = Engine::Current().UnscaledTime();
    Log::Info("BeInvitedUI: invitation to room {} ({})", roomId, ToString(gameType));
}

void BeInvitedUI::onInviteAccpeted(bool) { Close(); }

void BeInvitedUI::showLine() {
    if (Text* line = tex_PkRoleId.Get())
        line->SetText(InviteLine(roleName));
}

void BeInvitedUI::UpdateUI() {
    const float left = recvTime + ANSWER_SECONDS - Engine::Current().UnscaledTime();
    if (left > 0) {
        // Rounds up, so the last half second still shows 1. The small deduction absorbs float
        // noise: 60.0004 seconds left gives ceil(59.9994) = 60 instead of 61.
        if (Text* count = tex_Count.Get())
            count->SetText(std::to_string(static_cast<int>(std::ceil(left - COUNT_ROUNDING))));
        return;
    }
    stopCountDown();
    Close();
}

void BeInvitedUI::startCountDown() {
    stopCountDown();
    countDown = Engine::Current().GetTimers().Every(
        *this, 1, [this] { UpdateUI(); }, Timers::Clock::Unscaled);
    // countDown is already set here, so if the time has run out UpdateUI can cancel the timer just
    // made.
    UpdateUI(); // the first run at once
}

void BeInvitedUI::stopCountDown() {
    if (countDown && Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(countDown);
    countDown = {};
}

void BeInvitedUI::setButtons(bool isOn) {
    for (Button* button : {btn_receive.Get(), btn_refuse.Get()})
        if (button)
            button->SetInteractable(isOn);
}

bool BeInvitedUI::isOnline() {
    const UDPClient* rooms = UDPClient::Instance();
    return rooms && rooms->IsOnline();
}

void BeInvitedUI::showNetworkDialog() { ConfirmUI::Show(NETWORK_MESSAGE, "", nullptr, ConfirmUI::OK_TEXT, nullptr); }

// An offline tap only shows the dialog: the buttons stay usable and the countdown goes on.
// Otherwise the pop-up is frozen until a reply, the cadence check or the server moves it on.
void BeInvitedUI::Receive() {
    if (!isOnline()) {
        showNetworkDialog();
        return;
    }
    setButtons(false);
    holding = true;
    stopCountDown();
    DataHandler* hub = DataHandler::Instance();
    const AccountManager* accounts = AccountManager::Instance();
    // A rider who is already in a race gets a dialog whose two buttons both close the pop-up; no
    // "0411" is sent.
    if (hub && accounts && hub->ChampionData().IsPlaying(accounts->RoleID())) {
        auto close = Guarded(static_cast<UIView*>(this), &UIView::Close);
        ConfirmUI::Show(PLAYING_MESSAGE, ConfirmUI::CANCEL_TEXT, close, ConfirmUI::OK_TEXT, close);
        return;
    }
    // Numbering the taps lets onTapReply tell a late reply to an earlier tap from one to the
    // current tap.
    const std::uint64_t tap = ++acceptTaps;
    beforeAccepted.Raise(Guarded(this, &BeInvitedUI::onTapReply, tap));
}

// Suppose tap 1 was confirmed but Answer found no connection and gave the buttons back. After a
// second tap acceptTaps is 2, so another screen's late reply to tap 1 is ignored, while the first
// reply to tap 2 still counts.
void BeInvitedUI::onTapReply(std::uint64_t tap, bool confirm) {
    // Several screens may reply to one tap, now or later; the first reply decides.
    if (tap != acceptTaps || repliedTap == tap)
        return;
    onConfirmAccept(confirm);
}

void BeInvitedUI::onConfirmAccept(bool confirm) {
    // Marked before anything else happens, so that a second reply is dropped while the cadence
    // check is still open.
    repliedTap = acceptTaps;
    if (!confirm) {
        Refuse();
        return;
    }
    CadenceCheck::Run(Guarded(this, &BeInvitedUI::onSet), Guarded(this, &BeInvitedUI::onEnter));
}

void BeInvitedUI::onEnter() { Answer(1); }

// Closes without sending an answer; the rider goes to the device connection instead.
void BeInvitedUI::onSet() {
    WexoSDK::Connect();
    Close();
}

// Has no connection check of its own: Answer makes it and, when offline, gives the buttons and the
// countdown back. After a declined confirmation the frozen state is simply set again.
void BeInvitedUI::Refuse() {
    setButtons(false);
    holding = true;
    stopCountDown();
    Answer(0);
}

void BeInvitedUI::Answer(int accept) {
    // A confirmation or cadence check can finish after showLapsed has run; its answer is then
    // dropped.
    if (isLapsed)
        return;
    if (!isOnline()) {
        showNetworkDialog();
        setButtons(true);
        startCountDown(); // from the same recvTime: the time left runs on
        holding = false;
        return;
    }
    DataHandler* hub = DataHandler::Instance();
    // Only an acceptance reaches the hub. The team call takes the room alone, the friend call also
    // the map.
    if (accept == 1 && hub) {
        if (gameType == GameType::TeamPK)
            hub->AcceptRoom4v4(roomId);
        else
            hub->AcceptRoom1v1(roomId, mapId);
    }
    Messages::M0411_AnswerPkReq answer;
    answer.set_isaccept(accept);
    answer.set_roomid(roomId);
    answer.set_roleid(roleId);
    const AccountManager* accounts = AccountManager::Instance();
    // Without an account manager the answer carries role id -1 and an empty name.
    answer.set_pkroleid(accounts ? accounts->RoleID() : -1);
    const RoleInfo* own = accounts ? accounts->Current() : nullptr;
    answer.set_pkrolename(own ? own->UserName() : std::string());
    if (UDPClient* rooms = UDPClient::Instance())
        rooms->Send("0411", answer);
    Log::Info("BeInvitedUI: answered room {} with {}", roomId, accept);
    if (accept == 1) {
        // From here on OnRoomOK and OnRoomInfo react; before this both ignore their messages.
        isAccepted = true;
        // The server's window ends with the answer's; a room that has not come by then never will.
        const float left = std::max(0.0f, recvTime + ANSWER_SECONDS - Engine::Current().UnscaledTime());
        // An acceptance 20 seconds after the notice leaves 40 seconds of the window, so with the
        // default grace the watch fires after 50.
        answerWatch = Engine::Current().GetTimers().Once(
            *this, left + answerGraceSeconds, [this] { onAnswerLapsed(); }, Timers::Clock::Unscaled);
        return;
    }
    onAccepted.Raise(false);
}

// Acts only on the accepted friend race. isOpening keeps a repeated message from loading the wait
// screen twice.
void BeInvitedUI::OnRoomOK(const Messages::M0407_RoomOkResp& resp) {
    if (!isAccepted || isOpening || gameType != GameType::FriendPK || resp.roomid() != roomId)
        return;
    afterAccepted.Raise(Reply{});
    // The wait screen is opened only from the home state; in other states the acceptance is
    // announced at once.
    if (uiState() == UIState::Home) {
        isOpening = true;
        LoadView("LobbyUI", "FriendPKLoading", Guarded(this, &BeInvitedUI::onWaitScreen), 0, false);
        return;
    }
    onAccepted.Raise(true);
}

// A failed load is logged but the acceptance is still announced, unlike in onRaceScreen, which
// closes the pop-up.
void BeInvitedUI::onWaitScreen(GameObject* screen) {
    isOpening = false;
    if (!screen)
        Log::Error("BeInvitedUI: the wait screen could not be opened for room {}", roomId);
    onAccepted.Raise(true);
}

void BeInvitedUI::OnRoomInfo(const Messages::M0419_RoomInfoResp& resp) {
    if (!isAccepted || isOpening || gameType != GameType::TeamPK || resp.roomid() != roomId)
        return;
    afterAccepted.Raise(Reply{});
    // An existing GameController means that no race screen is opened from here.
    if (!GameController::Instance()) {
        isOpening = true;
        LoadView("LobbyUI", "FriendPkTrackUI", Guarded(this, &BeInvitedUI::onRaceScreen), 0, true);
        return;
    }
    onAccepted.Raise(true);
}

void BeInvitedUI::onRaceScreen(GameObject* screen) {
    isOpening = false;
    if (!screen) {
        // Without the friend-race screen the room cannot be shown; the rider stays where he was.
        Trace::Line("screen not available: FriendPkTrackUI");
        Close();
        return;
    }
    // The reused screen selects the team tab again, which shows the room just joined.
    if (FriendPkTrackUI* race = screen->GetComponent<FriendPkTrackUI>())
        race->ShowMatch();
    onAccepted.Raise(true);
}

void BeInvitedUI::OnAcceptPkTimeout(const Messages::M0411_AcceptPkTimeoutResp& resp) {
    // A lapse of an older invitation must not end the one on show; one that was never accepted
    // just ends, as when its time runs out.
    if (resp.roomid() != roomId)
        return;
    if (!holding) {
        stopCountDown();
        Close();
        return;
    }
    showLapsed();
}

void BeInvitedUI::onAnswerLapsed() {
    answerWatch = {};
    // The room did come and its screen is loading, so the invitation has not lapsed.
    if (isOpening)
        return;
    Log::Warn("BeInvitedUI: room {} never came after the acceptance", roomId);
    // The hub's room is dropped only if it is still this one; another room it may hold by now
    // stays.
    if (DataHandler* hub = DataHandler::Instance(); hub && hub->ChampionData().RoomID() == roomId)
        hub->ChampionData().Drop();
    showLapsed();
}

// Reached from the server's timeout message or from answerWatch, whichever comes first; cancelling
// the watch keeps the dialog from appearing twice. Clearing isAccepted shuts out a late room
// message, and isLapsed a late answer.
void BeInvitedUI::showLapsed() {
    stopCountDown();
    if (answerWatch && Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(answerWatch);
    answerWatch = {};
    setButtons(false);
    holding = true;
    isAccepted = false;
    isLapsed = true;
    auto close = Guarded(static_cast<UIView*>(this), &UIView::Close);
    ConfirmUI::Show(LAPSED_MESSAGE, ConfirmUI::CANCEL_TEXT, close, ConfirmUI::OK_TEXT, close);
}

void BeInvitedUI::OnBeforeRoomCreate() { Close(); }

void BeInvitedUI::OnDelete(std::int64_t roleID) {
    // The parameter roleID is the deleted friend and the member roleId the inviter; they differ
    // only in the case of one letter.
    if (roleID == roleId)
        Close();
}
