/*
 * Runs the wait for a one-to-one race in two phases, picked in Start from the room's status. While
 * the room is Matching, UpdateUI counts the invitation down each second, and a refusal, a
 * cancellation or the expiry leads back to the friend-race screen. Once the room is complete,
 * onRoomOK shows the opponent and ReceiveUI counts down to StartGame. Both phases share one timer
 * member, so the old timer is stopped before the next is stored. Room events subscribed in Awake
 * feed the same methods.
 */
#include "screens/social/FriendPKLoadingUI.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* live = label.Get())
        live->SetText(text);
}

void ShowSprite(const Ref<Image>& image, std::shared_ptr<const Sprite> sprite) {
    Image* live = image.Get();
    if (!live)
        return;
    live->preserveAspect = true;
    live->SetSprite(std::move(sprite));
}

std::string Highlighted(const std::string& name) { return "<color=#33ECC2>" + name + "</color>"; }

std::int64_t OwnRoleId() {
    // Without an account manager the id is -1, and onReturn sends that value as it is.
    const AccountManager* accounts = AccountManager::Instance();
    return accounts ? accounts->RoleID() : -1;
}

} // namespace

std::string FriendPKLoadingUI::WaitLine(const std::string& friendName) {
    return "等待" + Highlighted(friendName) + "加入";
}

std::string FriendPKLoadingUI::RefusedLine(const std::string& friendName) {
    return Highlighted(friendName) + "暂时无法与您进行比赛";
}

std::string FriendPKLoadingUI::NoAnswerLine(const std::string& friendName) {
    return Highlighted(friendName) + "没有接受您的比赛邀请";
}

void FriendPKLoadingUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("btn_back", btn_back);
    binder.Bind("timertext", timertext);
    binder.Bind("friendWait", friendWait);
    binder.Bind("tex_friendWait", tex_friendWait);
    binder.Bind("friendInfo", friendInfo);
    binder.Bind("FriendHead", FriendHead);
    binder.Bind("FriendName", FriendName);
    binder.Bind("FriendTitle", FriendTitle);
    binder.Bind("UserHead", UserHead);
    binder.Bind("UserName", UserName);
    binder.Bind("UserTitle", UserTitle);
    binder.Bind("AwaitHint", AwaitHint);
    binder.Bind("friendHint", friendHint);
    binder.Bind("friendHint_Text", friendHint_Text);
}

void FriendPKLoadingUI::Awake() {
    UIView::Awake();
    roomEvents.Add(UDPClient::onRoomOK.Subscribe([this](const Messages::M0407_RoomOkResp& resp) { OnRoomOK(resp); }));
    roomEvents.Add(
        UDPClient::onRefusePk.Subscribe([this](const Messages::M0412_RefusePkResp& resp) { OnRefusePk(resp); }));
    roomEvents.Add(
        UDPClient::onCancelPk.Subscribe([this](const Messages::M0416_CancelPkResp& resp) { OnCancelPk(resp); }));
}

void FriendPKLoadingUI::OnDestroy() {
    stopTimer();
    // A destroy can come when no engine exists any more, so the timer is cancelled only while
    // there is one.
    if (returnTimer && Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(returnTimer);
    roomEvents.Clear();
    UIView::OnDestroy();
}

void FriendPKLoadingUI::Start() {
    UITool::AddButtonClickLisitener(btn_back.Get(), [this] { onReturn(); });
    // The hint doubles as a button: a tap on it leaves before RETURN_DELAY has run out.
    if (GameObject* hint = friendHint.Get())
        UITool::AddButtonClickLisitener(hint->GetComponent<Button>(), [this] { ReturnChampionMatchUI(); });
    UserInfo();
    DataHandler* hub = DataHandler::Instance();
    // The room may have moved on before this screen started, so its status decides rather than an
    // event: past Matching goes straight to the matched phase, and below it counts as cancelled.
    const GameStatus status = hub ? hub->ChampionData().Status() : GameStatus::None;
    if (status == GameStatus::Matching) {
        // The timer is stored before the direct call, so that an invitation already expired can
        // cancel it from inside UpdateUI.
        timer = Engine::Current().GetTimers().Every(*this, 1, [this] { UpdateUI(); });
        UpdateUI();
    } else if (status > GameStatus::Matching) {
        onRoomOK();
    } else {
        Log::Info("{}", CANCEL_LOG);
        ReturnChampionMatchUI();
    }
}

std::string FriendPKLoadingUI::friendName() const {
    return invitedFriend ? invitedFriend->UserName() : std::string(FRIEND_FALLBACK);
}

void FriendPKLoadingUI::UserInfo() {
    AccountManager* accounts = AccountManager::Instance();
    if (accounts && accounts->current) {
        RoleInfo& own = *accounts->current;
        SetText(UserName, own.UserName());
        ShowSprite(UserTitle, own.TitleSprite());
        // The callback holds a reference to the image and not to this view, so a portrait that
        // arrives after the view is gone finds no image and is dropped.
        own.LoadResource(
            [head = UserHead](std::shared_ptr<const Sprite> sprite) { ShowSprite(head, std::move(sprite)); });
    }
    SetText(tex_friendWait, WaitLine(friendName()));
}

void FriendPKLoadingUI::stopTimer() {
    if (timer && Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(timer);
    // The emptied id makes a repeated call do nothing.
    timer = {};
}

void FriendPKLoadingUI::showSeconds(std::int64_t seconds) { SetText(timertext, std::to_string(seconds)); }

void FriendPKLoadingUI::UpdateUI() {
    DataHandler* hub = DataHandler::Instance();
    const std::int64_t left = hub ? hub->ChampionData().Expire() : 0;
    if (left >= 1) {
        showSeconds(left);
        return;
    }
    // The hint comes first because it stops the ticking; otherwise the next second would send the
    // withdrawal again.
    showHint(NoAnswerLine(friendName()));
    onReturn(); // withdraws with the room id that is still live
    if (hub)
        hub->ExpireRoom();
}

void FriendPKLoadingUI::showHint(const std::string& line) {
    ComponentExtension::SetActive(AwaitHint.Get(), false);
    ComponentExtension::SetActive(friendHint.Get(), true);
    stopTimer();
    // A second outcome replaces the text but not the running timer: a refusal one second after the
    // expiry hint is shown for about 2 of the 3 seconds.
    if (!returnTimer)
        returnTimer = Engine::Current().GetTimers().Once(*this, RETURN_DELAY, [this] { ReturnChampionMatchUI(); });
    SetText(friendHint_Text, line);
}

void FriendPKLoadingUI::OnRefusePk(const Messages::M0412_RefusePkResp& resp) {
    // The friend's name is the rider's own data: only his id goes to the log.
    Log::Info("OnRefusePk: role {}", resp.pkroleid());
    showHint(RefusedLine(resp.pkrolename()));
}

// Sends the withdrawal and leaves the screen open. The way out is the server's answer in
// OnCancelPk or, after an expiry, the return timer.
void FriendPKLoadingUI::onReturn() {
    DataHandler* hub = DataHandler::Instance();
    Messages::M0416_CancelPkReq request;
    request.set_roleid(OwnRoleId());
    request.set_roomid(hub ? hub->ChampionData().RoomID() : std::string());
    if (UDPClient* rooms = UDPClient::Instance())
        rooms->Send("0416", request);
}

void FriendPKLoadingUI::OnCancelPk(const Messages::M0416_CancelPkResp&) {
    Log::Info("{}", CANCEL_LOG);
    ReturnChampionMatchUI();
}

void FriendPKLoadingUI::ReturnChampionMatchUI() {
    // The server's answer, a tap on the hint and the return timer can each end up here; the first
    // one opens the next screen. A call on an inactive view leaves the flag unset, so a later call
    // can still return.
    if (!gameObject().activeInHierarchy() || isReturning)
        return;
    isReturning = true;
    stopTimer();
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    // This view closes in the callback, so it stays up until the next screen has loaded.
    LoadView("LobbyUI", "FriendPkTrackUI", Guarded(this, &FriendPKLoadingUI::onFriendScreen), 0, false);
}

void FriendPKLoadingUI::onFriendScreen(GameObject* screen) {
    if (!screen) {
        // Without the friend-race screen the rider goes back home rather than waiting here for ever.
        Trace::Line("screen not available: FriendPkTrackUI");
        LoadView(
            "LobbyUI", "HomeUI",
            [self = Ref<FriendPKLoadingUI>(this)](GameObject*) {
                if (FriendPKLoadingUI* live = self.Get())
                    live->Close();
            },
            0, true);
        return;
    }
    Close();
}

void FriendPKLoadingUI::OnRoomOK(const Messages::M0407_RoomOkResp& resp) {
    Log::Info("Pk匹配成功: room {} with {} riders", resp.roomid(), resp.role_size());
    onRoomOK();
}

void FriendPKLoadingUI::onRoomOK() {
    // A complete room can no longer be withdrawn from by the back button.
    ComponentExtension::SetActive(btn_back.Get(), false);
    // The room event and Start can both lead here, and the waiting timer may still run; stopping
    // it first keeps a single timer alive.
    stopTimer();
    DataHandler* hub = DataHandler::Instance();
    // NoReady is the status with a countdown to show. Any other goes to StartGame, which turns
    // back by itself on None or without a hub.
    if (!hub || hub->ChampionData().Status() != GameStatus::NoReady) {
        StartGame();
        return;
    }
    const std::int64_t own = OwnRoleId();
    for (const Messages::SimpleRoomRoleInfo& member : hub->ChampionData().Roles()) {
        if (member.roleid() == own)
            continue;
        // Name and title come from the room's member record; the friend list adds the portrait. An
        // opponent who is not a friend leaves invitedFriend empty and the portrait as it was.
        invitedFriend.reset();
        for (const FriendData& entry : hub->FriendList())
            if (entry.userId == member.roleid())
                invitedFriend = entry;
        ComponentExtension::SetActive(friendWait.Get(), false);
        ComponentExtension::SetActive(friendInfo.Get(), true);
        SetText(FriendName, member.rolename());
        if (invitedFriend)
            invitedFriend->LoadResource(
                [head = FriendHead](std::shared_ptr<const Sprite> sprite) { ShowSprite(head, std::move(sprite)); });
        ConfigManager* store = ConfigManager::Instance();
        const Configs::TitleConfig* title = store ? store->GetTitle(member.title()) : nullptr;
        ShowSprite(FriendTitle, title ? title->Sprite() : nullptr);
        // The first member who is not the rider himself is taken as the opponent.
        break;
    }
    timer = Engine::Current().GetTimers().Every(*this, 1, [this] { ReceiveUI(); });
    // Shows the seconds at once instead of after the first tick; with none left it stops the timer
    // just stored and starts the race.
    ReceiveUI();
}

void FriendPKLoadingUI::ReceiveUI() {
    DataHandler* hub = DataHandler::Instance();
    const std::int64_t left = hub ? hub->ChampionData().Expire() : 0;
    if (left < 1) {
        stopTimer();
        StartGame();
        return;
    }
    showSeconds(left);
}

void FriendPKLoadingUI::StartGame() {
    DataHandler* hub = DataHandler::Instance();
    // The status is read again because the room can be dropped during the countdown.
    if (!hub || hub->ChampionData().Status() == GameStatus::None) {
        Log::Info("{}", CANCEL_LOG);
        ReturnChampionMatchUI();
        return;
    }
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->StartGame(GameType::FriendPK, hub->ChampionData().MapID(), 0);
    Close();
}
