/*
 * Lets the rider choose between one-to-one races and team rooms. A tab in sv_unit brings the track
 * or the room list to the front, and the pick there, kept in pkType, selectedGame and
 * selectedRoom, decides what the start button and the friend panel do. Creating, inviting and
 * starting check the connection first and go through whenOnline when it is missing. The room
 * itself is held by the DataHandler; UDPClient events tell the screen when to open the wait
 * screen, launch the race or hide the room panel. isLeaving keeps two departures from overlapping.
 */
#include "screens/social/FriendPkTrackUI.h"

#include <any>

#include "devices/WexoSDK.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/UDPClient.h"
#include "screens/social/BeInvitedUI.h"
#include "screens/social/ChampionRoom.h"
#include "screens/social/FriendItem.h"
#include "screens/social/FriendPKLoadingUI.h"
#include "screens/social/FriendRows.h"
#include "screens/social/FriendSet.h"
#include "screens/social/RoomItem.h"
#include "screens/social/RoomListPanel.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "ui/CadenceCheck.h"
#include "ui/ComponentExtension.h"
#include "ui/ConfirmUI.h"
#include "ui/GameItem.h"
#include "ui/GameSet.h"
#include "ui/IDataSet.h"
#include "ui/RoomOnline.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"
#include "ui/UnitItem.h"

namespace {

// Relies on the order of the GameStatus values: everything from NoReady up to Playing counts as a
// complete room.
bool IsGathered(GameStatus status) { return status >= GameStatus::NoReady && status <= GameStatus::Playing; }

const Configs::GameConfig* ChampionMap(std::int64_t mapId) {
    ConfigManager* store = ConfigManager::Instance();
    return store ? store->getChampion(mapId) : nullptr;
}

// The pointer leads into the hub's own data, so it is fetched anew for each use and not stored.
ChampionData* LiveRoom() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? &hub->ChampionData() : nullptr;
}

// A room counts as live when it has an id; the game type alone is not enough.
bool IsLive(GameType type) {
    const ChampionData* room = LiveRoom();
    return room && room->GameType() == type && !room->RoomID().empty();
}

} // namespace

void FriendPkTrackUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("btn_start", btn_start);
    binder.Bind("txt_start", txt_start);
    binder.Bind("btn_refresh", btn_refresh);
    binder.Bind("sv_unit", sv_unit);
    binder.Bind("sv_course", sv_course);
    binder.Bind("sv_roomList", sv_roomList);
    binder.Bind("roomList", roomList);
    binder.Bind("roomUI", roomUI);
    binder.Bind("friendPKState", friendPKState);
    binder.Bind("btnFriendState", btnFriendState);
    binder.Bind("sv_invite", sv_invite);
}

void FriendPkTrackUI::Awake() {
    InnerUITemplate::Awake();
    ComponentExtension::Deactive(friendPKState.Get());
    ComponentExtension::Deactive(roomUI.Get());
    ComponentExtension::Deactive(btn_start.Get());
    ComponentExtension::Deactive(btn_refresh.Get());
    // The track list lists the champion-race configurations.
    if (ScrollView* tracks = sv_course.Get())
        if (GameSet* games = tracks->gameObject().GetComponent<GameSet>())
            games->gameType = GameType::TeamPK;
    // These events are static and also report picks made in other lists, so the handlers that take
    // an index compare the source with their own list's data set before they act.
    subscriptions.Add(UnitItem::onSelected.Subscribe(Guarded(this, &FriendPkTrackUI::onUnitChanged)));
    subscriptions.Add(GameItem::onSelected.Subscribe(Guarded(this, &FriendPkTrackUI::onGameSelected)));
    subscriptions.Add(RoomItem::onRoomSelected.Subscribe(Guarded(this, &FriendPkTrackUI::onRoomSelected)));
    subscriptions.Add(FriendItem::onSelected.Subscribe(Guarded(this, &FriendPkTrackUI::onFriendSelected)));
    // The vector is ignored: onDataReady takes the row count from the invite list's own data set.
    subscriptions.Add(FriendSet::onFriendListReady.Subscribe(
        Guarded(this, [](FriendPkTrackUI& self, const std::vector<FriendData>&) { self.onDataReady(); })));
    subscriptions.Add(ChampionRoom::onCloseRoom.Subscribe(Guarded(this, &FriendPkTrackUI::onCloseRoom)));
    subscriptions.Add(ChampionRoom::onInviteFriend.Subscribe(Guarded(this, &FriendPkTrackUI::onInviteFriend)));
    subscriptions.Add(ChampionRoom::onStartGame.Subscribe(Guarded(this, &FriendPkTrackUI::onStartGame)));
    subscriptions.Add(UDPClient::onPk.Subscribe(Guarded(this, &FriendPkTrackUI::OnPk)));
    subscriptions.Add(UDPClient::onRoomCancel.Subscribe(Guarded(this, &FriendPkTrackUI::onRoomCancel)));
    subscriptions.Add(UDPClient::onRoomOK.Subscribe(
        Guarded(this, [](FriendPkTrackUI& self, const Messages::M0407_RoomOkResp&) { self.OnRoomOK(); })));
    subscriptions.Add(UDPClient::onRoleAddress.Subscribe(Guarded(this, &FriendPkTrackUI::OnRoleAddress)));
}

void FriendPkTrackUI::Start() {
    InnerUITemplate::Start();
    onSize();
    UITool::AddButtonClickLisitener(btn_start.Get(), Guarded(this, &FriendPkTrackUI::onStartClick));
    UITool::AddButtonClickLisitener(btnFriendState.Get(), Guarded(this, &FriendPkTrackUI::onHideFriendState));
    if (ScrollView* invite = sv_invite.Get())
        rowTemplate = FriendRows::LoadRowTemplate(*this, *invite, "FriendItem");
    // The tracks are put in front right away, since a tab is chosen only once the tab list has
    // been built.
    pickView(sv_course.Get());
    ShowMatch();
    // The carried room list counts down its lock and fetches at once when allowed.
    if (RoomListPanel* panel = roomList.Get())
        panel->onRefreshClick();
}

void FriendPkTrackUI::OnDestroy() {
    subscriptions.Clear();
    unitReady.Clear();
    InnerUITemplate::OnDestroy();
}

void FriendPkTrackUI::onSize() {
    ScrollView* list = sv_roomList.Get();
    if (!list)
        return;
    // At least one column, so that the division below cannot be by zero. A list 1000 wide with
    // margins of 20 and 20, a gap of 10 and 2 columns gives (1000 - 40 - 10) / 2 = 475 for each
    // item; the height stays as it is.
    const int columns = std::max(1, list->fixedCount());
    const float width = list->rectTransform().rect().width -
                        static_cast<float>(list->margin.left + list->margin.right) -
                        list->space().x * static_cast<float>(columns - 1);
    list->SetItemSize({width / static_cast<float>(columns), list->itemSize().y});
}

void FriendPkTrackUI::ShowMatch() {
    ScrollView* tabs = sv_unit.Get();
    if (!tabs)
        return;
    // Drops a listener left from an earlier call, so that the default tab is not chosen twice.
    unitReady.Clear();
    // Listening begins before SetNumItems, because the build it waits for may start there.
    const std::uint64_t id = tabs->onAfterRebuildList.AddListener(Guarded(this, &FriendPkTrackUI::onUnitItemReady));
    // The removal is wrapped as a subscription, so clearing unitReady takes the listener off. It
    // holds a reference to the list and does nothing if the list is destroyed first.
    unitReady.Add(Subscription([list = Ref<ScrollView>(tabs), id] {
        if (ScrollView* alive = list.Get())
            alive->onAfterRebuildList.RemoveListener(id);
    }));
    IDataSet* source = tabs->DataSet.Get();
    tabs->SetNumItems(source ? source->Count() : 0);
    // A list already built (a reused screen) is not built again: its tab is chosen now.
    if (tabs->HasInit() && !tabs->IsRebuilding())
        onUnitItemReady();
}

void FriendPkTrackUI::onUnitItemReady() {
    // The listener serves one build: left in place, a later rebuild would throw the rider back
    // from the tab he chose to the default one.
    unitReady.Clear();
    // A live team room opens the team tab, where onUnitChanged picks the room up again.
    if (ScrollView* tabs = sv_unit.Get())
        tabs->SelectDefault(std::string(IsLive(GameType::TeamPK) ? TAB_4V4 : TAB_1V1));
}

void FriendPkTrackUI::pickView(ScrollView* list) {
    if (!list)
        return;
    // The lists share the same place; the last sibling is drawn over the others, which stay active
    // beneath it.
    list->gameObject().SetAsLastSibling();
    IDataSet* source = list->DataSet.Get();
    list->Refresh(source ? source->Count() : 0);
}

void FriendPkTrackUI::onUnitChanged(int index, bool loop, IDataSet* source) {
    ScrollView* tabs = sv_unit.Get();
    if (!source || !tabs || source != tabs->DataSet.Get())
        return;
    // A track or room picked under the previous tab must not slip into an invitation or a new room
    // made under this one.
    selectedGame = nullptr;
    selectedRoom.clear();
    ComponentExtension::Deactive(btn_start.Get());
    ComponentExtension::Deactive(btn_refresh.Get());
    pkType = source->GetName(index, loop);
    if (pkType == TAB_1V1) {
        pickView(sv_course.Get());
        return;
    }
    if (pkType != TAB_4V4)
        return;
    pickView(sv_roomList.Get());
    if (RoomListPanel* panel = roomList.Get())
        panel->gameObject().SetAsLastSibling();
    ComponentExtension::Active(btn_refresh.Get());
    const ChampionData* room = LiveRoom();
    // IsLive is true only when LiveRoom returns a room, so room can be read below without a check
    // of its own.
    if (!IsLive(GameType::TeamPK))
        return;
    // Both choices were cleared above, so a room still waiting for riders restores them from the
    // hub before its panel opens. A complete room goes to the race instead.
    if (room->Status() == GameStatus::Matching) {
        selectedRoom = room->RoomID();
        selectedGame = ChampionMap(room->MapID());
        showRoom(selectedRoom);
    } else {
        startWhenGathered();
    }
}

void FriendPkTrackUI::onGameSelected(int index, bool loop, IDataSet* source) {
    ScrollView* tracks = sv_course.Get();
    if (!source || !tracks || source != tracks->DataSet.Get())
        return;
    std::any item = source->GetData(index, loop);
    // The pointer form of any_cast gives null on another type instead of throwing, and the choice
    // then stays empty.
    const auto* game = std::any_cast<const Configs::GameConfig*>(&item);
    selectedGame = game ? *game : nullptr;
    ComponentExtension::Active(btn_start.Get());
    // One button serves both tabs; onStartClick tells them apart by the same pkType.
    if (Text* label = txt_start.Get())
        label->SetText(pkType == TAB_1V1 ? INVITE_TEXT : CREATE_TEXT);
    ComponentExtension::Deactive(btn_refresh.Get());
}

void FriendPkTrackUI::onRoomSelected(int index, bool loop, IDataSet* source) {
    ScrollView* rooms = sv_roomList.Get();
    if (!source || !rooms || source != rooms->DataSet.Get())
        return;
    std::any item = source->GetData(index, loop);
    const auto* room = std::any_cast<TeamRoomData>(&item);
    selectedRoom = room ? room->RoomID() : std::string();
    // A row without a room id leads to the track list, where a track is picked for a new room. The
    // tab is still the team one, so the button then offers CREATE_TEXT.
    if (selectedRoom.empty()) {
        pickView(sv_course.Get());
        return;
    }
    // selectedRoom is filled only from a successful cast, so room is not null here.
    if (room->RoomStatus() != GameStatus::Matching)
        return;
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->CloseAllViewInclude<BeInvitedUI>();
    // The id travels with the callback, so the answer concerns the tapped room even if the choice
    // has changed since.
    if (DataHandler* hub = DataHandler::Instance())
        hub->JoinRoom4v4(selectedRoom, Guarded(this, &FriendPkTrackUI::onJoined, selectedRoom));
}

void FriendPkTrackUI::onJoined(std::string roomId, bool success, const std::string& message) {
    if (success) {
        showRoom(roomId);
        return;
    }
    // While offline the fixed text is shown in place of the message that came with the failure.
    FriendRows::Toast(isOnline() ? message : std::string(JOIN_FAILED), TOAST_SECONDS);
}

bool FriendPkTrackUI::isOnline() {
    const UDPClient* rooms = UDPClient::Instance();
    return rooms && rooms->IsOnline();
}

void FriendPkTrackUI::showNetworkDialog() {
    ConfirmUI::Show(NETWORK_MESSAGE, "", nullptr, ConfirmUI::OK_TEXT, nullptr);
}

// Tried again once the connection that is still opening is there; the dialog when it does not open.
void FriendPkTrackUI::whenOnline(std::function<void()> action) {
    RoomOnline::Run(*this, std::move(action), &FriendPkTrackUI::showNetworkDialog);
}

void FriendPkTrackUI::onSet() { WexoSDK::Connect(); }

void FriendPkTrackUI::onStartClick() {
    if (pkType == TAB_1V1)
        onFriendActive();
    else if (pkType == TAB_4V4)
        onCreateRoom();
}

void FriendPkTrackUI::onHideFriendState() { ComponentExtension::Deactive(friendPKState.Get()); }

void FriendPkTrackUI::onFriendActive() {
    if (!isOnline()) {
        // The same method is handed over as the action, so the connection is checked again when it
        // runs.
        whenOnline(Guarded(this, &FriendPkTrackUI::onFriendActive));
        return;
    }
    ComponentExtension::Active(friendPKState.Get());
    // Over whichever list is in front.
    if (GameObject* panel = friendPKState.Get())
        panel->SetAsLastSibling();
    // The callbacks are empty because the rows are refreshed through FriendSet::onFriendListReady.
    // Until that comes, the call below shows what the data set already holds.
    if (DataHandler* hub = DataHandler::Instance())
        hub->GetFriendList([](bool) {}, [](const std::string&) {});
    onDataReady();
}

void FriendPkTrackUI::onDataReady() {
    GameObject* panel = friendPKState.Get();
    ScrollView* invite = sv_invite.Get();
    // A hidden panel is left alone, since opening it fills it anyway. For this check to pass,
    // onFriendActive must activate the panel before it calls here.
    if (!panel || !invite || !panel->activeInHierarchy())
        return;
    IDataSet* source = invite->DataSet.Get();
    invite->SetNumItems(source ? source->Count() : 0);
}

void FriendPkTrackUI::onFriendSelected(const FriendData& data) {
    if (!isOnline()) {
        whenOnline(Guarded(this, &FriendPkTrackUI::onFriendSelected, data));
        return;
    }
    // A one-to-one invitation creates the race itself, so the cadence check comes here. For a team
    // room created on this screen the check has already run in createRoomOn.
    if (pkType == TAB_1V1)
        CadenceCheck::Run(&FriendPkTrackUI::onSet, Guarded(this, &FriendPkTrackUI::onInvite, data));
    else if (pkType == TAB_4V4)
        onInvite(data);
}

void FriendPkTrackUI::onInvite(const FriendData& data) {
    // The cadence check may have taken a while, so the connection is tested again before anything
    // is sent.
    if (!isOnline()) {
        whenOnline(Guarded(this, &FriendPkTrackUI::onInvite, data));
        return;
    }
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    // A track id of 0 goes out when no track is chosen.
    const std::int64_t track = selectedGame ? selectedGame->ID() : 0;
    if (pkType == TAB_1V1) {
        // Kept before the request, because OnPk needs it to open the wait screen and ignores an
        // answer without it.
        selectedFriend = data;
        hub->CreateRoom1V1(data.RoleID(), track);
    } else if (!selectedRoom.empty()) {
        // A team invitation joins a friend to the room that already exists, so without a selected
        // room nothing is sent.
        hub->InvitePK(data.RoleID(), track, selectedRoom);
    }
}

void FriendPkTrackUI::OnPk(const Messages::M0410_PkResp& resp) {
    // The server's text stays out of the log.
    Log::Info("FriendPkTrackUI: invitation answered, room {}", resp.roomid().empty() ? "none" : "given");
    // An empty room id means that the invitation failed; the server's message is shown, or
    // INVITE_FAILED when it has none.
    if (resp.roomid().empty()) {
        const std::string message = resp.message().empty() ? std::string(INVITE_FAILED) : resp.message();
        ConfirmUI::Show(message, ConfirmUI::CANCEL_TEXT, nullptr, ConfirmUI::OK_TEXT, nullptr);
        return;
    }
    const ChampionData* room = LiveRoom();
    // The answer must belong to a one-to-one invitation made here and to the room the hub holds
    // now. Answers for a team room or for an earlier room are dropped.
    if (isLeaving || !selectedFriend || !room || room->GameType() != GameType::FriendPK ||
        room->RoomID() != resp.roomid())
        return;
    // Set before the load begins, so a second answer during it cannot open another wait screen.
    // The callback resets it if the load fails, and the rider can try again.
    isLeaving = true;
    LoadView<FriendPKLoadingUI>("LobbyUI", "FriendPKLoading",
                                Guarded(this,
                                        [invited = *selectedFriend](FriendPkTrackUI& self, FriendPKLoadingUI* screen) {
                                            if (!screen) {
                                                self.isLeaving = false;
                                                return;
                                            }
                                            // The wait screen's Start writes the friend's name
                                            // into its waiting line, so the friend has to be
                                            // handed over before that; later the line would keep
                                            // the fallback name.
                                            screen->SetFriend(invited);
                                            self.Close();
                                        }),
                                0, false);
}

void FriendPkTrackUI::onCreateRoom() { createRoomOn(selectedGame ? selectedGame->ID() : 0); }

// The track chosen at the tap is kept through the wait for the connection and the cadence
// question: a tab tapped meanwhile clears the screen's choice.
void FriendPkTrackUI::createRoomOn(std::int64_t track) {
    if (!isOnline()) {
        whenOnline(Guarded(this, &FriendPkTrackUI::createRoomOn, track));
        return;
    }
    CadenceCheck::Run(&FriendPkTrackUI::onSet, Guarded(this, &FriendPkTrackUI::onCreate, track));
}

void FriendPkTrackUI::onCreate(std::int64_t track) {
    // The connection may have dropped while the cadence question was open.
    if (!isOnline()) {
        whenOnline(Guarded(this, &FriendPkTrackUI::onCreate, track));
        return;
    }
    if (DataHandler* hub = DataHandler::Instance())
        hub->CreateRoom4v4(track, Guarded(this, &FriendPkTrackUI::onCreated, track));
}

void FriendPkTrackUI::onCreated(std::int64_t track, const std::string& roomId, const std::string& message) {
    if (roomId.empty()) {
        FriendRows::Toast(message, TOAST_SECONDS);
        return;
    }
    // From here on OnRoleAddress and onRoomCancel recognise messages about this room, as they
    // compare with selectedRoom.
    selectedRoom = roomId;
    // The map is looked up from the track sent with the request, because a tab change may have
    // cleared the selection since.
    selectedGame = ChampionMap(track);
    showRoom(roomId);
}

void FriendPkTrackUI::showRoom(const std::string& roomId) {
    if (ChampionRoom* panel = roomUI.Get()) {
        ComponentExtension::Active(panel);
        panel->gameObject().SetAsLastSibling();
        panel->SetData(roomId);
    }
}

void FriendPkTrackUI::hideRoom() {
    // The cleared id also makes later messages about that room pass by without effect.
    selectedRoom.clear();
    ComponentExtension::Deactive(roomUI.Get());
}

// The room id is not needed: onInvite sends selectedRoom when a friend is picked.
void FriendPkTrackUI::onInviteFriend(const std::string&) { onFriendActive(); }

void FriendPkTrackUI::onStartGame(const std::string& roomId) {
    if (!isOnline()) {
        whenOnline(Guarded(this, &FriendPkTrackUI::onStartGame, roomId));
        return;
    }
    if (DataHandler* hub = DataHandler::Instance())
        hub->StartGame4v4(Guarded(this, &FriendPkTrackUI::onStarted, roomId));
}

void FriendPkTrackUI::onStarted(std::string roomId, bool success) {
    // On success nothing is done here, as the race is launched by the room events through
    // startWhenGathered. A failure brings the room panel back.
    if (!success)
        showRoom(roomId);
}

void FriendPkTrackUI::onCloseRoom(const std::string& roomId) {
    DataHandler* hub = DataHandler::Instance();
    const ChampionData* room = LiveRoom();
    if (!hub || !room || room->RoomID().empty())
        return;
    AccountManager* account = AccountManager::Instance();
    // A rider who did not create the room leaves at once, and so does one whose account is not
    // available; the creator is asked first.
    if (!account || room->Creator() != account->RoleID()) {
        hub->ExitNetGame();
        return;
    }
    // The dialog may be answered much later, so the hub is looked up again at that moment.
    ConfirmUI::Show(CLOSE_ROOM_MESSAGE, ConfirmUI::CANCEL_TEXT, nullptr, ConfirmUI::OK_TEXT, [roomId] {
        if (DataHandler* alive = DataHandler::Instance())
            alive->CloseRoom4v4(roomId);
    });
}

// Returns true only when the race was launched and this screen closed, which tells OnRoleAddress
// to stop there.
bool FriendPkTrackUI::startWhenGathered() {
    const ChampionData* room = LiveRoom();
    if (isLeaving || !IsLive(GameType::TeamPK) || !IsGathered(room->Status()))
        return false;
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return false;
    // Set before the launch, so a room event raised during it cannot launch the race a second
    // time.
    isLeaving = true;
    root->StartGame(GameType::TeamPK, room->MapID(), 0);
    Close();
    return true;
}

void FriendPkTrackUI::OnRoomOK() { startWhenGathered(); }

void FriendPkTrackUI::OnRoleAddress(const Messages::M0409_RoleAddressResp& resp) {
    if (startWhenGathered())
        return;
    // The test for an empty selection matters: without it a message with an empty room id would
    // match a screen that has no room.
    if (!selectedRoom.empty() && resp.roomid() == selectedRoom && resp.roomstate() == -1)
        hideRoom();
}

void FriendPkTrackUI::onRoomCancel(const Messages::M0418_RoomCancelResp& resp) {
    if (selectedRoom.empty() || resp.roomid() != selectedRoom)
        return;
    hideRoom();
    // The friend panel and any open question, such as the one about closing the room, would act on
    // a room that is gone.
    ComponentExtension::Deactive(friendPKState.Get());
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->CloseAllViewInclude<ConfirmUI>();
}

void FriendPkTrackUI::onInviteAccpeted(bool accepted) {
    if (!accepted || answeredAccept)
        return;
    // An accepted team invitation keeps this screen open, and just the friend panel goes; the room
    // events decide what follows.
    if (IsLive(GameType::TeamPK)) {
        ComponentExtension::Deactive(friendPKState.Get());
        return;
    }
    if (IsLive(GameType::FriendPK)) {
        // Set before closing, so a repeated report of the same acceptance does not close the
        // screen again.
        answeredAccept = true;
        Close();
    }
}
