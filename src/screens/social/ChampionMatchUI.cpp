/*
 * Shows the current champion match with its ranking and takes the rider from the start button into
 * the ride. A start passes through RoomOnline and CadenceCheck to onEnter, which asks the hub for
 * a room. After that the room state held by the hub decides: Matching shows the waiting board,
 * while NoReady, Ready or Playing begins the ride and closes the screen. matchTick follows the
 * hub's remaining time, and retryTimer takes over once that has run out. The ranking runs apart
 * from this: UpdateView raises onTypeChanged and onDataReady fills the list.
 */
#include "screens/social/ChampionMatchUI.h"

#include <algorithm>

#include <fmt/format.h>

#include "devices/WexoSDK.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/ChampionData.h"
#include "rooms/UDPClient.h"
#include "screens/social/MatchItem.h"
#include "screens/social/MatchSet.h"
#include "screens/social/MatchStars.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "ui/CadenceCheck.h"
#include "ui/ComponentExtension.h"
#include "ui/ConfirmUI.h"
#include "ui/RoomOnline.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

constexpr Color SELECTED{25.0f / 255, 34.0f / 255, 45.0f / 255, 1};

// Null without a hub or a match, so callers have to check the result.
const ::ChampionMatch* CurrentMatch() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? hub->ChampionMatch() : nullptr;
}

bool IsOnline() {
    const UDPClient* rooms = UDPClient::Instance();
    return rooms && rooms->IsOnline();
}

// The champion room the hub holds, in one of these phases. Only a room the rider asked for
// counts: old or replayed frames of the room service never start a ride on their own.
bool IsChampionRoomIn(std::initializer_list<GameStatus> phases) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return false;
    const ChampionData& room = hub->ChampionData();
    return room.GameType() == GameType::Champion && room.IsAskedFor() &&
           std::find(phases.begin(), phases.end(), room.Status()) != phases.end();
}

// Handed to ConfirmUI::Show to connect a network dialog to the same event that OnRoleAddress
// listens to.
void WatchRoleAddress(ConfirmUI* dialog) {
    if (dialog)
        dialog->WatchRoleAddress(UDPClient::onRoleAddress);
}

// A missing toggle counts as switched off and gives white.
void Colour(const Ref<Text>& label, const Ref<Toggle>& toggle) {
    if (label)
        label->SetColor(toggle && toggle->isOn() ? SELECTED : Color::White());
}

} // namespace

void ChampionMatchUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("frame", frame);
    binder.Bind("btn_start", btn_start);
    binder.Bind("tgl_today", tgl_today);
    binder.Bind("tgl_general", tgl_general);
    binder.Bind("txt_todayText", txt_todayText);
    binder.Bind("txt_generalText", txt_generalText);
    binder.Bind("img_map", img_map);
    binder.Bind("txt_mapname", txt_mapname);
    binder.Bind("txt_maptime", txt_maptime);
    binder.Bind("mapculty", mapculty);
    binder.Bind("matchingBoard", matchingBoard);
    binder.Bind("matchingTime", matchingTime);
    binder.Bind("item_player", item_player);
    binder.Bind("sv_rank", sv_rank);
}

void ChampionMatchUI::Awake() {
    InnerUITemplate::Awake();
    subscriptions.Add(MatchSet::onDataReady.Subscribe(Guarded(this, &ChampionMatchUI::onDataReady)));
    subscriptions.Add(UDPClient::onRoomEnter.Subscribe(Guarded(this, &ChampionMatchUI::OnEnterRoom)));
    subscriptions.Add(UDPClient::onRoomOK.Subscribe(Guarded(this, &ChampionMatchUI::OnRoomOK)));
    subscriptions.Add(UDPClient::onRoleAddress.Subscribe(Guarded(this, &ChampionMatchUI::OnRoleAddress)));
    subscriptions.Add(DataHandler::onGameExit.Subscribe(Guarded(this, &ChampionMatchUI::OnGameExit)));
    if (ScrollView* list = sv_rank.Get())
        overPullListener = list->OnOverPull.AddListener([this](Vector2 pull) { OnOverPull(pull); });
    ComponentExtension::SetActive(matchingBoard.Get(), false);
    onSize();
    // The hub may already hold a champion room when the screen opens. StartMatching then resumes
    // the waiting board, which is why the board is hidden before this call, and StartGame begins a
    // ride that is ready without another tap.
    StartMatching();
    StartGame();
}

void ChampionMatchUI::Start() {
    InnerUITemplate::Start();
    onSize();
    UITool::AddButtonClickLisitener(btn_start.Get(), Guarded(this, &ChampionMatchUI::onStartClick));
    if (Toggle* today = tgl_today.Get())
        today->onValueChanged.AddListener(Guarded(this, &ChampionMatchUI::onCurrent));
    if (Toggle* general = tgl_general.Get())
        general->onValueChanged.AddListener(Guarded(this, &ChampionMatchUI::onGeneral));
    // Set before UpdateView, which passes it on to the listeners of onTypeChanged.
    rankType = ::RankType::CHAMPION_TODAY;
    // An empty ranking fills the rider's own row until onDataReady brings the real one.
    if (MatchItem* own = item_player.Get())
        own->UpdatePlayerView(ChampionRank{});
    UpdateView();
}

void ChampionMatchUI::OnDestroy() {
    stopTimers();
    subscriptions.Clear();
    // This listener holds a plain this, so it has to be taken off the list before the screen goes.
    if (ScrollView* list = sv_rank.Get())
        list->OnOverPull.RemoveListener(overPullListener);
    InnerUITemplate::OnDestroy();
}

void ChampionMatchUI::stopTimers() {
    // At shutdown the engine may already be gone, and its timers with it.
    if (!Engine::HasCurrent())
        return;
    Engine::Current().GetTimers().Cancel(matchTick);
    Engine::Current().GetTimers().Cancel(retryTimer);
    matchTick = {};
    retryTimer = {};
}

// Covers the back button as well, so the rider cannot leave by it while a room request is open;
// enableStart touches the start button alone.
void ChampionMatchUI::enableButtons(bool interactable) {
    for (Button* button : {btn_start.Get(), btn_back.Get()})
        if (button)
            button->SetInteractable(interactable);
}

void ChampionMatchUI::showNetworkError() {
    ConfirmUI::Show(NETWORK_ERROR, "", nullptr, ConfirmUI::OK_TEXT, nullptr, WatchRoleAddress);
}

void ChampionMatchUI::StartMatching() {
    if (!IsChampionRoomIn({GameStatus::Matching}))
        return;
    ComponentExtension::SetActive(matchingBoard.Get(), true);
    if (!Engine::HasCurrent())
        return;
    // StartMatching runs from Awake and again from OnEnterRoom; cancelling first keeps a second
    // tick from running beside the old one.
    Engine::Current().GetTimers().Cancel(matchTick);
    // Runs before the tick is made because it may find the time already up. With 12 left it shows
    // 12 and the tick starts; with 0 it shows the waiting text and sets retryTimer, and the check
    // below then starts no tick.
    UpdateUI();
    if (!Engine::Current().GetTimers().IsPending(retryTimer))
        matchTick = Engine::Current().GetTimers().Every(*this, TICK_SECONDS, [this] { UpdateUI(); });
}

void ChampionMatchUI::StartGame() {
    if (IsChampionRoomIn({GameStatus::NoReady, GameStatus::Ready, GameStatus::Playing}))
        beginRide();
}

// Both timers stop first, so no retry dialog can come up over the ride. The screen closes only
// after the root has started the game; on failure it stays open with a warning in the log.
void ChampionMatchUI::beginRide() {
    stopTimers();
    const ::ChampionMatch* match = CurrentMatch();
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root || !match || !root->StartGame(GameType::Champion, match->GameID(), 0)) {
        Log::Warn("ChampionMatchUI: the champion ride was not started");
        return;
    }
    Close();
}

void ChampionMatchUI::UpdateUI() {
    DataHandler* hub = DataHandler::Instance();
    // The remaining time is read from the hub at every tick, not counted here. A missing hub
    // counts as 0, as if the time were up.
    const std::int64_t left = hub ? hub->ChampionData().Expire() : 0;
    if (left >= 1) {
        if (matchingTime)
            matchingTime->SetText(std::to_string(left));
        return;
    }
    if (matchingTime)
        matchingTime->SetText(WAITING);
    if (!Engine::HasCurrent())
        return;
    // The tick has done its work at zero; from here the wait goes on through retryTimer.
    Engine::Current().GetTimers().Cancel(matchTick);
    matchTick = {};
    scheduleRetry();
}

void ChampionMatchUI::scheduleRetry() {
    // Drops a retry that is still pending, so at most one is waiting. The callers make sure that
    // an engine exists.
    Engine::Current().GetTimers().Cancel(retryTimer);
    // Real time: the retry waits on the room service, whose pace --fast does not change.
    retryTimer = Engine::Current().GetTimers().Once(*this, RETRY_SECONDS, [this] { Retry(); }, Timers::Clock::Real);
}

// Offers two ways on after a wait without a room. Cancelling leaves the net game through the hub
// and needs nothing of this screen, so that function captures nothing; retrying calls back into
// the screen and is therefore guarded.
void ChampionMatchUI::Retry() {
    retryTimer = {};
    ConfirmUI::Show(
        NETWORK_ERROR, ConfirmUI::CANCEL_TEXT,
        [] {
            if (DataHandler* hub = DataHandler::Instance())
                hub->ExitNetGame();
        },
        RETRY_TEXT, Guarded(this, &ChampionMatchUI::onRetryClick), WatchRoleAddress);
}

void ChampionMatchUI::onRetryClick() {
    DataHandler* hub = DataHandler::Instance();
    const AccountManager* accounts = AccountManager::Instance();
    if (UDPClient* rooms = UDPClient::Instance(); rooms && hub && accounts) {
        Messages::M0409_RoleAddressReq asked;
        asked.set_roleid(accounts->RoleID());
        asked.set_roomid(hub->ChampionData().RoomID());
        rooms->Send("0409", asked);
    }
    if (Engine::HasCurrent()) {
        // Scheduled whether or not the request could be sent, so the dialog returns after
        // RETRY_SECONDS unless OnRoomOK or the start of the ride cancels the timer.
        scheduleRetry();
    }
}

void ChampionMatchUI::onStartClick() {
    const ::ChampionMatch* match = CurrentMatch();
    if (!match || !match->Champion())
        return;
    // One start while the connection may still be opening.
    enableStart(false);
    RoomOnline::Run(*this, Guarded(this, &ChampionMatchUI::onOnline), Guarded(this, &ChampionMatchUI::onOffline));
}

// Gives the start button back before the cadence check, so that a check which does not lead to
// onEnter leaves it usable.
void ChampionMatchUI::onOnline() {
    enableStart(true);
    CadenceCheck::Run(Guarded(this, &ChampionMatchUI::onSet), Guarded(this, &ChampionMatchUI::onEnter));
}

void ChampionMatchUI::onOffline() {
    enableStart(true);
    showNetworkError();
}

void ChampionMatchUI::enableStart(bool interactable) {
    if (Button* start = btn_start.Get())
        start->SetInteractable(interactable);
}

void ChampionMatchUI::onSet() { WexoSDK::Connect(); }

void ChampionMatchUI::onEnter() {
    DataHandler* hub = DataHandler::Instance();
    // Checked again because the connection may have dropped while the cadence check was open.
    if (!hub || !IsOnline()) {
        showNetworkError();
        return;
    }
    enableButtons(false);
    // Set before the request goes out, since OnEnterRoom ignores an answer that finds it false.
    isEntering = true;
    hub->CreateRoomChampion();
}

void ChampionMatchUI::OnEnterRoom(const Messages::M0401_RoomEnterResp& resp) {
    if (!isEntering)
        return; // not the answer to this screen's start
    // Cleared at the first answer, so one start accepts one answer.
    isEntering = false;
    // An empty room id is a refusal: the buttons come back and the rider may try again.
    if (resp.roomid().empty()) {
        enableButtons(true);
        if (UIViewRoot* root = UIViewRoot::Instance())
            root->Prompt(REFUSED, 1);
        return;
    }
    // Reads the phase from the hub, not from this message, so the board appears only if the hub's
    // room is in Matching.
    StartMatching();
}

// Cancels the retry so that its dialog does not appear once the room is confirmed. The message
// itself is not read; StartGame goes by the hub's room.
void ChampionMatchUI::OnRoomOK(const Messages::M0407_RoomOkResp&) {
    if (Engine::HasCurrent()) {
        Engine::Current().GetTimers().Cancel(retryTimer);
        retryTimer = {};
    }
    StartGame();
}

void ChampionMatchUI::OnRoleAddress(const Messages::M0409_RoleAddressResp&) {
    // A race that is over is not ridden again, whatever snapshot comes late.
    if (!IsChampionRoomIn({GameStatus::NoReady, GameStatus::Ready, GameStatus::Playing, GameStatus::Played}))
        return;
    beginRide();
}

void ChampionMatchUI::OnGameExit(bool, const std::string&) { onBack(); }

// Acts only on switching on. Otherwise a toggle going off would select the very period being left.
void ChampionMatchUI::onCurrent(bool isOn) {
    if (isOn)
        selectPeriod(::RankType::CHAMPION_TODAY);
}

void ChampionMatchUI::onGeneral(bool isOn) {
    if (isOn)
        selectPeriod(::RankType::CHAMPION_TOTAL);
}

void ChampionMatchUI::selectPeriod(::RankType type) {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    const bool isToday = type == ::RankType::CHAMPION_TODAY;
    // The chosen period's toggle is locked and the other freed, so a tap can only change the
    // period, not switch the current one off.
    if (Toggle* today = tgl_today.Get())
        today->SetInteractable(!isToday);
    if (Toggle* general = tgl_general.Get())
        general->SetInteractable(isToday);
    rankType = type;
    UpdateView();
}

// Turns seconds into minutes without rounding: 90 seconds reads 1.5 minutes.
std::string ChampionMatchUI::MapTimeText(float seconds) {
    return "比赛时长：" + fmt::format("{}", static_cast<double>(seconds) / 60) + "分钟";
}

// Can be called at any time to redraw the page. Without a match or route it clears the picture and
// name, shows difficulty 0 and locks the start button. It raises onTypeChanged even when the
// period is the same, so pulling the list also notifies the listeners again.
void ChampionMatchUI::UpdateView() {
    const ::ChampionMatch* match = CurrentMatch();
    const Configs::PathConfig* route = match ? match->Path() : nullptr;
    if (Button* start = btn_start.Get())
        start->SetInteractable(route != nullptr);
    Colour(txt_todayText, tgl_today);
    Colour(txt_generalText, tgl_general);
    if (img_map)
        img_map->SetSprite(route ? route->MiniMap() : nullptr);
    if (txt_mapname)
        txt_mapname->SetText(route ? route->Name() : std::string());
    if (txt_maptime)
        txt_maptime->SetText(MapTimeText(match ? match->Duration() : 0));
    MatchStars::Show(mapculty.Get(), route ? route->Difficulty() : 0);
    onTypeChanged.Raise(rankType);
}

void ChampionMatchUI::onDataReady(const ChampionRank& ranking) {
    if (MatchItem* own = item_player.Get())
        own->UpdatePlayerView(ranking);
    // The list returns to the top because the old scroll position belongs to the previous ranking.
    if (ScrollView* list = sv_rank.Get()) {
        list->SetNumItems(static_cast<int>(ranking.rankList.size()));
        list->ScrollTo(0, 0);
    }
}

void ChampionMatchUI::OnOverPull(Vector2 pull) {
    if (pull.y < PULL_REFRESH)
        UpdateView();
}

// Sets the frame's width before measuring the list, whose own width may depend on it. Rows take
// the list's width less its margins and keep their height: a list 800 wide with margins of 10 on
// both sides gets rows of 780. The rider's own row takes the same size and so lines up with the
// list.
void ChampionMatchUI::onSize() {
    ScrollView* list = sv_rank.Get();
    RectTransform* own = gameObject().GetComponent<RectTransform>();
    // The frame follows the screen's width only between the two limits; a narrower screen still
    // gets MIN_FRAME_WIDTH.
    if (RectTransform* content = frame ? frame->GetComponent<RectTransform>() : nullptr; content && own)
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                           std::clamp(own->rect().width, MIN_FRAME_WIDTH, MAX_FRAME_WIDTH));
    RectTransform* listRect = list ? list->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!list || !listRect)
        return;
    const Vector2 size{listRect->rect().width - static_cast<float>(list->margin.left + list->margin.right),
                       list->itemSize().y};
    list->SetItemSize(size);
    if (MatchItem* row = item_player.Get())
        row->SetSize(size);
}
