/*
 * Draws one team room from the live room record in DataHandler and turns button clicks into static
 * events that carry the room id. SetData stores the id and draws at once; later room updates
 * redraw only while that id is set and matches. Enabling the panel starts a one-second timer that
 * shows or hides the idle notice, and disabling it cancels the timer. An empty roomId means that
 * the panel follows no room: a start and a successful exit both clear it.
 */
#include "screens/social/ChampionRoom.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/ChampionData.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "ui/ComponentExtension.h"
#include "ui/RoomSeat.h"
#include "ui/UITool.h"

namespace {

void bindSeats(ViewBinder& binder, const char* key, std::vector<Ref<RoomSeat>>& seats) {
    binder.List<Ref<RoomSeat>>(key, seats, [](ViewBinder& each, Ref<RoomSeat>& seat) { each.Bind("seat", seat); });
}

// Seats are filled by position, and those past the end of the list are emptied: four seats with
// two members fill seats 0 and 1 and clear 2 and 3. A null list clears all of them.
void fillSeats(const std::vector<Ref<RoomSeat>>& seats, const std::vector<Messages::SimpleRoomRoleInfo>* members) {
    for (std::size_t i = 0; i < seats.size(); ++i)
        if (RoomSeat* seat = seats[i].Get())
            seat->SetData(members && i < members->size() ? std::optional((*members)[i]) : std::nullopt);
}

// The notice of an idle room: five and one minute before its deadline, for about 3 s.
const char* idleNotice(std::int64_t secondsLeft, std::size_t members) {
    // One member cannot race, so the text announces closing; from two members on it announces an
    // automatic start.
    const bool isAlone = members < 2;
    // The window spans three whole seconds because the caller looks about once a second; a test
    // for exactly 300 could be missed when the timer drifts against the deadline.
    if (secondsLeft >= 298 && secondsLeft <= 300)
        return isAlone ? "由于长时间未开始比赛，房间将在5分钟后关闭"
                       : "由于长时间未开始比赛，房间将在5分钟后自动开始比赛";
    if (secondsLeft >= 58 && secondsLeft <= 60)
        return isAlone ? "由于长时间未开始比赛，房间将在1分钟后关闭"
                       : "由于长时间未开始比赛，房间将在1分钟后自动开始比赛";
    // Outside both windows null tells UpdateTime to hide the notice.
    return nullptr;
}

} // namespace

void ChampionRoom::BindFields(ViewBinder& binder) {
    binder.Bind("btnClose", btnClose);
    binder.Bind("btnInvite", btnInvite);
    binder.Bind("btnStart", btnStart);
    binder.Bind("roomName", roomName);
    binder.Bind("roleCount", roleCount);
    bindSeats(binder, "red", red);
    bindSeats(binder, "blue", blue);
    binder.Bind("txtName", txtName);
    binder.Bind("minimap", minimap);
    binder.List<Ref<Image>>("difficulties", difficulties,
                            [](ViewBinder& each, Ref<Image>& mark) { each.Bind("mark", mark); });
    binder.Value("darkIcon", darkIcon);
    binder.Value("lightIcon", lightIcon);
    binder.Bind("txtValue", txtValue);
    binder.Bind("tips", tips);
    binder.Bind("tipsContent", tipsContent);
}

// The subscriptions last until OnDestroy rather than OnDisable, so room updates and exits still
// reach the panel while it is hidden.
void ChampionRoom::Awake() {
    subscriptions.Add(DataHandler::onRoomUpdate.Subscribe([this](const std::string& id) { OnRoomUpdate(id); }));
    subscriptions.Add(DataHandler::onGameExit.Subscribe(
        [this](bool success, const std::string& message) { OnGameExit(success, message); }));
    resetButtonScale();
}

void ChampionRoom::Start() {
    UITool::AddButtonClickLisitener(btnClose.Get(), [this] { onCloseClick(); });
    UITool::AddButtonClickLisitener(btnInvite.Get(), [this] { onInviteClick(); });
    UITool::AddButtonClickLisitener(btnStart.Get(), [this] { onStartClick(); });
}

void ChampionRoom::OnEnable() {
    resetButtonScale();
    // A notice left over from the last showing stays hidden until the first tick decides again.
    ComponentExtension::SetActive(tips.Get(), false);
    if (Engine::HasCurrent())
        noticeTimer = Engine::Current().GetTimers().Every(*this, NOTICE_EVERY_SECONDS, [this] { UpdateTime(); });
}

void ChampionRoom::OnDisable() {
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(noticeTimer);
}

void ChampionRoom::OnDestroy() {
    subscriptions.Clear();
    Component::OnDestroy();
}

void ChampionRoom::resetButtonScale() {
    for (Button* button : {btnStart.Get(), btnInvite.Get()})
        if (button)
            button->gameObject().transform.localScale = Vector3::One();
}

void ChampionRoom::SetData(const std::string& id) {
    roomId = id;
    UpdateUI();
}

void ChampionRoom::OnRoomUpdate(const std::string& id) {
    // Without the empty check, an update carrying an empty id would match a panel that follows no
    // room.
    if (!roomId.empty() && id == roomId)
        UpdateUI();
}

// A failed exit keeps the room on show and gives back the close button, which onStartClick may
// have disabled. A successful one drops the id first, so later updates cannot redraw the hidden
// panel.
void ChampionRoom::OnGameExit(bool success, const std::string&) {
    if (!success) {
        if (Button* button = btnClose.Get())
            button->SetInteractable(true);
        return;
    }
    roomId.clear();
    gameObject().SetActive(false);
}

// Replaces everything drawn for an earlier room with neutral values, so no stale track or riders
// remain. The close button is left as it was.
void ChampionRoom::showFallback() {
    Log::Warn("Game Data Not Found {}", roomId);
    ComponentExtension::SetActive(btnInvite.Get(), false);
    ComponentExtension::SetActive(btnStart.Get(), false);
    if (Text* label = roomName.Get())
        label->SetText("<color=#09FABF>4V4</color>的比赛");
    if (Text* label = txtName.Get())
        label->SetText("赛道");
    if (Image* picture = minimap.Get())
        picture->SetSprite(nullptr);
    if (Text* label = roleCount.Get())
        label->SetText("0/8");
    for (const Ref<Image>& mark : difficulties)
        if (Image* shown = mark.Get())
            shown->SetSprite(darkIcon);
    if (Text* label = txtValue.Get())
        label->SetText("0.00公里");
    fillSeats(red, nullptr);
    fillSeats(blue, nullptr);
}

void ChampionRoom::UpdateUI() {
    DataHandler* hub = DataHandler::Instance();
    ConfigManager* store = ConfigManager::Instance();
    // Without the hub there is no room to read, and the last drawing stays.
    if (!hub)
        return;
    const ChampionData& room = hub->ChampionData();
    const Configs::ChampionConfig* track = store ? store->getChampion(room.MapID()) : nullptr;
    // A missing configuration store and an unknown map id both end here.
    if (!track) {
        showFallback();
        return;
    }
    // A track may have no path; the name and minimap are then blank and the difficulty is 0.
    const Configs::PathConfig* path = track->Path();
    if (Text* label = roomName.Get())
        label->SetText("<color=#09FABF>" + room.RoomNameEllipsis() + "</color>的比赛");
    if (Text* label = txtName.Get())
        label->SetText(path ? path->Name() : std::string());
    if (Image* picture = minimap.Get())
        picture->SetSprite(path ? path->MiniMap() : nullptr);
    if (Text* label = roleCount.Get())
        label->SetText(fmt::format("{}/8", room.RoleCount()));
    const int difficulty = path ? path->Difficulty() : 0;
    // Marks light up from the left: difficulty 3 with five marks lights indexes 0 to 2 and darkens
    // 3 and 4.
    for (std::size_t i = 0; i < difficulties.size(); ++i)
        if (Image* shown = difficulties[i].Get())
            shown->SetSprite(static_cast<int>(i) < difficulty ? lightIcon : darkIcon);
    // The factor turns metres into kilometres: a distance of 5250 shows as 5.25公里.
    if (Text* label = txtValue.Get())
        label->SetText(fmt::format("{:.2f}公里", track->Distance() * 0.001));

    // Kept in locals because fillSeats takes their addresses and the start check below reads them
    // again.
    const std::vector<Messages::SimpleRoomRoleInfo> redTeam = room.RedTeam();
    const std::vector<Messages::SimpleRoomRoleInfo> blueTeam = room.BlueTeam();
    fillSeats(red, &redTeam);
    fillSeats(blue, &blueTeam);

    const AccountManager* accounts = AccountManager::Instance();
    // Without an account manager nobody counts as the owner, so invite and start stay hidden.
    const bool isOwner = accounts && room.Creator() == accounts->RoleID();
    ComponentExtension::SetActive(btnInvite.Get(), isOwner);
    ComponentExtension::SetActive(btnStart.Get(), isOwner);
    // Undoes the lock set by onStartClick, for example when SetData shows a room again after a
    // start.
    for (Button* button : {btnClose.Get(), btnInvite.Get()})
        if (button)
            button->SetInteractable(true);
    // A race needs a rider on each side: two in red and none in blue keep the button disabled.
    if (Button* button = btnStart.Get())
        button->SetInteractable(!redTeam.empty() && !blueTeam.empty());
}

void ChampionRoom::UpdateTime() {
    DataHandler* hub = DataHandler::Instance();
    // A missing hub counts as no notice, which hides the tip.
    const char* notice = hub ? idleNotice(hub->ChampionData().Expire(), hub->ChampionData().RoleCount()) : nullptr;
    ComponentExtension::SetActive(tips.Get(), notice != nullptr);
    if (notice)
        if (Text* label = tipsContent.Get())
            label->SetText(notice);
}

// The click leaves the panel as it is; it closes once OnGameExit reports success.
void ChampionRoom::onCloseClick() { onCloseRoom.Raise(roomId); }

void ChampionRoom::onInviteClick() { onInviteFriend.Raise(roomId); }

void ChampionRoom::onStartClick() {
    // All three are locked so that the rider cannot start twice, invite or leave while the start
    // is under way.
    for (Button* button : {btnClose.Get(), btnInvite.Get(), btnStart.Get()})
        if (button)
            button->SetInteractable(false);
    // A copy: a listener may answer with SetData before the id is cleared here.
    const std::string started = roomId;
    // Clearing comes before the event, so an id that a listener sets through SetData during the
    // call survives. Until a new id is set, room updates no longer redraw the panel and so cannot
    // unlock the buttons.
    roomId.clear();
    onStartGame.Raise(started);
}
