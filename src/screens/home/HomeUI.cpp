/*
 * Runs the home screen from state that other services already hold: the data hub, the account
 * store, the configuration and the queue of home tasks. Awake lays out the side panels and
 * subscribes to hub and account events; Start then takes a pending task, wires the buttons and
 * fills the panels once, and the events refresh the badge and the friends dot later. Opening a
 * screen ends in onEntryOpened, which closes home only on success. Resuming a race and starting a
 * plan ride are chains of callbacks, each step launching the next and sharing currentCourseData,
 * config and roleAddress.
 */
#include "screens/home/HomeUI.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "base/ConfigText.h"
#include "base/TextHelpers.h"
#include "devices/FitnessDevice.h"
#include "devices/WexoSDK.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Guarded.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/UDPClient.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/NotificationManager.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "server/SmallConfigs.h"
#include "ui/Banner.h"
#include "ui/ComponentExtension.h"
#include "ui/ConfirmUI.h"
#include "ui/IInvitePopup.h"
#include "ui/UITool.h"

namespace {

// Branch for the screens addressed here by a literal name, such as "RankUI"; the others come as
// ready-made UIPath values.
constexpr const char* BRANCH = "LobbyUI";
constexpr std::size_t NAME_SHOWN = 6; // characters of the nickname on the badge

// A Ref may yield null, so a label that is not there is skipped and callers need no check of their
// own.
void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* live = label.Get())
        live->SetText(text);
}

// Undoes the SetInteractable(false) of openEntry and onStartCourse. An empty Ref is accepted,
// which openRoomScreen relies on because no button stands behind it.
void GiveBack(const Ref<Button>& button) {
    if (Button* live = button.Get())
        live->SetInteractable(true);
}

} // namespace

// The keys are matched as text, so odd spellings such as "craateCoursebtn" belong to the binding
// and must not be tidied on one side alone.
void HomeUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    // The first pair fixes the element type of the whole list, so one loop can hold fields of a
    // single Ref type. That is why buttons, objects, texts and rectangles each have their own
    // loop.
    for (auto [key, field] : {std::pair{"userinfo", &userinfo},
                              {"quit", &quit},
                              {"course", &course},
                              {"competition", &competition},
                              {"training", &training},
                              {"equip", &equip},
                              {"career", &career},
                              {"ranking", &ranking},
                              {"setting", &setting},
                              {"bluetooth", &bluetooth},
                              {"friends", &friends},
                              {"craateCoursebtn", &craateCoursebtn},
                              {"startCoursebtn", &startCoursebtn}})
        binder.Bind(key, *field);
    for (auto [key, field] :
         {std::pair{"equipDot", &equipDot}, {"careerDot", &careerDot}, {"dot", &dot}, {"courseGroup", &courseGroup}})
        binder.Bind(key, *field);
    for (auto [key, field] : {std::pair{"DistanceText", &DistanceText},
                              {"DuringText", &DuringText},
                              {"BurningText", &BurningText},
                              {"nickname", &nickname},
                              {"lv", &lv}})
        binder.Bind(key, *field);
    for (auto [key, field] : {std::pair{"leftUI", &leftUI}, {"rightUI", &rightUI}, {"bottomUI", &bottomUI}})
        binder.Bind(key, *field);
    binder.Bind("banner", banner);
    binder.Bind("head", head);
}

void HomeUI::Awake() {
    UIView::Awake();
    onSize();
    hubEvents.Add(DataHandler::onGameExit.Subscribe(
        [this](bool success, const std::string& message) { OnGameExit(success, message); }));
    // These four events carry no data. CheckDot works the dot out afresh from the hub, so one
    // handler serves them all, in whatever order they arrive.
    for (Event<>* dots : {&DataHandler::onFriendDotUpdated, &DataHandler::onMyDotUpdated,
                          &DataHandler::onFriendApplyListUpdated, &DataHandler::onFriendListUpdated})
        hubEvents.Add(dots->Subscribe([this] { CheckDot(); }));
    hubEvents.Add(AccountManager::onRoleUpdate.Subscribe([this](const RoleInfo* role) { showBadge(role); }));
}

// The handlers capture a bare this, so both the lasting subscriptions and a still pending 0409
// wait are dropped before the base class tears down.
void HomeUI::OnDestroy() {
    hubEvents.Clear();
    roleAddress = {};
    UIView::OnDestroy();
}

// CheckTask reports nothing back, so the steps below it run even when it has put up a dialog or
// closed home.
void HomeUI::Start() {
    CheckTask();
    wireEntries();
    showPlanPanel();
    initBanner();
    NotificationManager::Initialize();
    if (UDPClient* client = UDPClient::Instance())
        client->Run();
    showWeeklyTotals();
    const AccountManager* accounts = AccountManager::Instance();
    // The onRoleUpdate event reports later changes only, so the record already held is read once
    // here; null leaves the badge as it is.
    showBadge(accounts ? accounts->Current() : nullptr);
    showDots();
    ComponentExtension::SetActive(bluetooth.Get(), false);
}

void HomeUI::onSize() {
    // Height over width, with the width held to at least 1 so that a zero width cannot divide. A
    // 2048 by 1536 screen gives 0.75 and counts as square: offset 10, scale 0.9. A 1920 by 1080
    // screen gives 0.5625 and gets offset 70 at full scale.
    const float ratio = static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, Screen::width()));
    const bool isSquare = ratio > 0.65f;
    const float offset = isSquare ? 10.0f : 70.0f;
    const float scale = isSquare ? 0.9f : 1.0f;
    if (RectTransform* left = leftUI.Get()) {
        left->SetAnchoredPosition({offset, left->anchoredPosition().y});
        left->gameObject().transform.localScale = {scale, scale, 1};
    }
    // Mirrors the left panel: the same distance with the sign turned, so both sides move inwards
    // equally. Each panel keeps its own vertical position.
    if (RectTransform* right = rightUI.Get()) {
        right->SetAnchoredPosition({-offset, right->anchoredPosition().y});
        right->gameObject().transform.localScale = {scale, scale, 1};
    }
    if (RectTransform* bottom = bottomUI.Get())
        bottom->SetSizeDelta({bottom->sizeDelta().x, 140});
}

void HomeUI::wireEntries() {
    const std::pair<Ref<Button>*, UIViewPath> ENTRIES[] = {
        {&userinfo, UIPath::RoleInfoUI},  {&course, UIPath::CourseUI},       {&competition, UIPath::MatchUI},
        {&training, UIPath::FreeCycleUI}, {&equip, {BRANCH, "EquipmentUI"}}, {&career, UIPath::CareerUI},
        {&ranking, {BRANCH, "RankUI"}},   {&setting, {BRANCH, "SettingUI"}}, {&craateCoursebtn, UIPath::CourseTypeUI},
    };
    // The path is copied into each handler because ENTRIES is a local table and is gone by the
    // time of a click. Buttons that are absent are passed over.
    for (const auto& entry : ENTRIES)
        if (Button* button = entry.first->Get())
            UITool::AddButtonClickLisitener(button,
                                            [this, button, path = entry.second] { openEntry(button, path, false); });
    // The friends entry alone plays no click sound.
    if (Button* button = friends.Get()) {
        // Clearing first leaves openEntry as the only handler added from code, so wiring the
        // button twice would not open the screen twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, button] { openEntry(button, UIPath::FriendUI, true); });
    }
    if (Button* button = bluetooth.Get())
        UITool::AddButtonClickLisitener(button, [this] { onBluetoothClick(); });
    if (Button* button = quit.Get())
        UITool::AddButtonClickLisitener(button, [this] { onQuit(); });
    if (Button* button = startCoursebtn.Get())
        UITool::AddButtonClickLisitener(button, [this] { onStartCourse(); });
}

// The click sound comes with the button's listener (UITool::AddButtonClickLisitener).
void HomeUI::openEntry(Button* button, UIViewPath path, bool isQuiet) {
    // The button goes off before loading starts, so a second tap cannot request the screen again;
    // onEntryOpened turns it back on if loading fails. The quiet entry is never turned off, and
    // giving it back then changes nothing.
    if (!isQuiet)
        button->SetInteractable(false);
    LoadView(path.branch, path.name, Guarded(this, &HomeUI::onEntryOpened, Ref<Button>(button), path.name), 0, false);
}

// Receives null when the screen could not be opened. Home is closed only after the other screen
// exists, so a failed load leaves the rider here and not on an empty view.
void HomeUI::onEntryOpened(Ref<Button> button, std::string name, GameObject* opened) {
    if (opened) {
        Close();
        return;
    }
    // A screen this edition does not carry yet: the entry stays usable.
    Log::Warn("HomeUI: the entry's screen {} could not be opened", name);
    Trace::Line("screen not available: " + name);
    GiveBack(button);
}

void HomeUI::onQuit() {
    if (Button* button = quit.Get())
        button->SetInteractable(false);
    UIViewRoot::QuitApp();
}

void HomeUI::onBluetoothClick() {
    // No completion callback is passed on here, so unlike the other entries this one does not
    // close home when the screen opens.
    ComponentExtension::Deactive(bluetooth.Get());
    LoadView(UIPath::BluetoothUI.branch, UIPath::BluetoothUI.name);
}

void HomeUI::onSet() {
    Trace::Line("connecting the bike through the partner host");
    WexoSDK::Connect();
}

// The number of plan days picks the panel: with 0 days, or no plan at all, the create button
// shows; with 3 days the plan group and the start button show instead.
void HomeUI::showPlanPanel() {
    const DataHandler* hub = DataHandler::Instance();
    const CourseGroupData* plan = hub ? hub->CourseGroupData() : nullptr;
    const std::size_t days = plan ? plan->courseModel.size() : 0;
    ComponentExtension::SetActive(craateCoursebtn.Get(), days == 0);
    ComponentExtension::SetActive(courseGroup.Get(), days != 0);
    ComponentExtension::SetActive(startCoursebtn.Get(), days != 0);

    // A finished plan still has days, so its panel shows while this value is empty; onStartCourse
    // then only logs.
    currentCourseData = CourseGroupUIData::NextPlanRide(plan);
    // Cleared before the early return, so startPlanRide cannot draw a pilot from a course that is
    // not the current one.
    config = nullptr;
    if (!currentCourseData || currentCourseData->course <= 0)
        return;
    ConfigManager* configs = ConfigManager::Instance();
    config = configs ? configs->getCourse(currentCourseData->course) : nullptr;
    const Configs::PathConfig* route = config ? config->Path() : nullptr;
    Image* picture = startCoursebtn ? startCoursebtn->gameObject().GetComponent<Image>() : nullptr;
    // Route, its picture and the button's Image must all be present; if one is missing, the button
    // keeps its own picture and the ride can still be started.
    if (route && route->iconEx && picture)
        picture->SetSprite(route->iconEx);
    else
        Log::Warn("HomeUI: no route picture for the plan's course {}; the button keeps its own",
                  currentCourseData->course);
}

void HomeUI::initBanner() {
    Banner* carousel = banner.Get();
    ConfigManager* configs = ConfigManager::Instance();
    if (!carousel || !configs)
        return;
    // The records live in the configuration store for the whole run.
    std::vector<const Configs::Ad*> ads;
    // Empty slots are left out, so the carousel receives only non-null records, though the list
    // itself may be empty.
    for (const auto& ad : configs->Ads())
        if (ad)
            ads.push_back(ad.get());
    carousel->InitBanner(ads);
}

// Decimals are fixed, not trimmed: 12.5 gives "12.50公里" here, while 12.5 hours gives "12.5小时"
// below.
std::string HomeUI::DistanceLabel(double kilometres) { return fmt::format("{:.2f}公里", kilometres); }
std::string HomeUI::DuringLabel(double hours) { return fmt::format("{:.1f}小时", hours); }
std::string HomeUI::BurningLabel(std::int64_t kilocalories) { return fmt::format("{}千卡", kilocalories); }

void HomeUI::showWeeklyTotals() {
    const DataHandler* hub = DataHandler::Instance();
    const UserStatistics* statistics = hub ? hub->UserStatistics() : nullptr;
    // Missing hub, missing statistics and an empty list are treated alike: the labels are left
    // untouched and no zeros are written.
    if (!statistics || statistics->weekly.empty()) {
        Log::Info("HomeUI: no weekly ride totals cached; the labels keep their own text");
        return;
    }
    // Adds up unrounded values and rounds once in the label. Distances of 3.2 and 4.05 sum to 7.25
    // and show as "7.25公里".
    double distance = 0;
    double during = 0;
    std::int64_t burning = 0;
    for (const UserStatistic& week : statistics->weekly) {
        distance += week.distance;
        during += week.during;
        burning += week.burning;
    }
    SetText(DistanceText, DistanceLabel(distance));
    SetText(DuringText, DuringLabel(during));
    SetText(BurningText, BurningLabel(burning));
}

// Serves both the first fill from Start and each onRoleUpdate, so it must cope with null and with
// being run repeatedly.
void HomeUI::showBadge(const RoleInfo* role) {
    if (!role)
        return;
    SetText(nickname, TextHelpers::EllipsisAfter(role->UserName(), NAME_SHOWN));
    SetText(lv, std::to_string(role->Level()));
    // The account store's own record keeps the downloaded picture for the next arrival.
    AccountManager* accounts = AccountManager::Instance();
    // The texts come from the record passed in, but the picture is requested through the store's
    // own record, and only if both have the same role id. Otherwise another role's picture could
    // land on this badge.
    if (accounts && accounts->current && accounts->current->RoleID() == role->RoleID())
        accounts->current->LoadResource(Guarded(this, &HomeUI::onHead));
}

// The picture arrives through a callback, so the image is looked up again here and may be gone by
// then.
void HomeUI::onHead(std::shared_ptr<const Sprite> picture) {
    Image* image = head.Get();
    if (!image)
        return;
    if (!picture) {
        Log::Info("HomeUI: no head picture for the badge; it keeps the template's");
        return;
    }
    image->SetSprite(std::move(picture));
}

void HomeUI::showDots() {
    DataHandler* hub = DataHandler::Instance();
    const std::vector<CareerData>* ladder = hub ? hub->CareerData() : nullptr;
    // One step that is open but not yet drawn is enough: a ladder of open and drawn, open and not
    // drawn, closed lights the dot. Without a hub or a ladder the dot goes off.
    const bool isRewardOpen = ladder && std::any_of(ladder->begin(), ladder->end(), [](const CareerData& step) {
                                  return step.Isopen() && !step.Isdraw();
                              });
    ComponentExtension::SetActive(careerDot.Get(), isRewardOpen);
    const EquipData* equipment = hub ? hub->Equip() : nullptr;
    ComponentExtension::SetActive(equipDot.Get(), equipment && equipment->HasNew(equipment->Equipments()));
    // The career and equipment dots are set only in this method, once per Start, while the friends
    // dot is also refreshed by the hub events.
    CheckDot();
}

// Any one of four flags lights the dot. Without a hub the dot keeps its present state.
void HomeUI::CheckDot() {
    const DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    const bool isFriendNews = hub->NewFriend() || hub->NewFriendApply() || hub->FriendMoment();
    ComponentExtension::SetActive(dot.Get(), isFriendNews || hub->MyMoment());
}

// Handles one task per call. Declining either dialog leads back here, so the remaining tasks come
// up one after another until None ends the chain; accepting does not come back.
void HomeUI::CheckTask() {
    HomeTask* queue = HomeTask::Instance();
    const HomeTask::Task task = queue ? queue->TakeTask() : HomeTask::Task::None;
    switch (task) {
    case HomeTask::Task::BlueTooth:
        ConfirmUI::Show(BLUETOOTH_TASK_MESSAGE, ConfirmUI::CANCEL_TEXT, Guarded(this, &HomeUI::CheckTask),
                        ConfirmUI::OK_TEXT, Guarded(this, &HomeUI::onConnectTask));
        return;
    case HomeTask::Task::Game:
        ConfirmUI::Show(GAME_TASK_MESSAGE, ConfirmUI::CANCEL_TEXT, Guarded(this, &HomeUI::onRefuseResume),
                        ConfirmUI::OK_TEXT, Guarded(this, &HomeUI::onResumeTask));
        return;
    case HomeTask::Task::TeamPK: {
        DataHandler* hub = DataHandler::Instance();
        const ChampionData* room = hub ? &hub->ChampionData() : nullptr;
        // The task only says that a team race was pending; the room record decides. If it is
        // missing or of another type, nothing opens.
        if (!room || room->GameType() != GameType::TeamPK)
            return;
        if (room->Status() == GameStatus::Matching) {
            // Home is not closed here: onEntryOpened does that once the room screen has opened.
            openRoomScreen(UIPath::FriendPkTrackUI, true);
        } else if (room->Status() >= GameStatus::NoReady && room->Status() <= GameStatus::Playing) {
            // The range test above depends on the order of the GameStatus values from NoReady to
            // Playing, so reordering them would change which rooms start a game.
            if (UIViewRoot* root = UIViewRoot::Instance())
                root->StartGame(GameType::TeamPK, room->MapID(), 0);
            Close();
        }
        return;
    }
    case HomeTask::Task::None: return;
    }
}

void HomeUI::onConnectTask() { WexoSDK::Connect(); }

// Leaves the room through the hub, then goes on to the next task. The room record itself is
// dropped in OnGameExit, when a successful exit is reported.
void HomeUI::onRefuseResume() {
    Log::Info("HomeUI: the rider declined to resume the room race");
    if (DataHandler* hub = DataHandler::Instance())
        hub->ExitNetGame();
    CheckTask();
}

void HomeUI::onResumeTask() { StartCoroutine(resumeRoomRace()); }

Task HomeUI::resumeRoomRace() {
    // Holds the coroutine until the room client exists and is online, since the request below goes
    // out over it. All values are read after the wait, so they are those of the moment of sending.
    co_await WaitUntil([] {
        const UDPClient* rooms = UDPClient::Instance();
        return rooms && rooms->IsOnline();
    });
    Messages::M0409_RoleAddressReq request;
    const AccountManager* accounts = AccountManager::Instance();
    // Without an account the role id goes out as -1, and without a hub the room id is an empty
    // text.
    request.set_roleid(accounts ? accounts->RoleID() : -1);
    DataHandler* hub = DataHandler::Instance();
    request.set_roomid(hub ? hub->ChampionData().RoomID() : std::string());
    onGameContinue.Raise();
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->CloseAllViewInclude<IInvitePopup>(); // resuming a match ends any invitation on show
    // Subscribes before sending, so that even a very quick reply finds its handler. Assigning also
    // replaces an earlier wait, which keeps at most one.
    roleAddress = UDPClient::onRoleAddress.Subscribe(
        [this](const Messages::M0409_RoleAddressResp& resp) { OnRoleAddress(resp); });
    if (UDPClient* rooms = UDPClient::Instance())
        rooms->Send("0409", request);
    Log::Info("重连0409请求");
}

// Passes an empty button, as no entry was clicked; on failure there is nothing to re-enable, and
// home stays open with a log line.
void HomeUI::openRoomScreen(UIViewPath path, bool isReused) {
    LoadView(path.branch, path.name, Guarded(this, &HomeUI::onEntryOpened, Ref<Button>(), path.name), 0, isReused);
}

void HomeUI::OnRoleAddress(const Messages::M0409_RoleAddressResp&) {
    // Ends the wait at the first reply, so a repeated one cannot open a second screen or start the
    // game again.
    roleAddress = {};
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    const ChampionData& room = hub->ChampionData();
    // The reply is used only as a signal; the room state is read from the hub. A room still
    // matching returns to the waiting screen of its type, one already under way goes straight into
    // the game.
    if (room.Status() == GameStatus::Matching) {
        if (room.GameType() == GameType::TeamPK)
            openRoomScreen(UIPath::FriendPkTrackUI, false);
        else if (room.GameType() == GameType::FriendPK)
            openRoomScreen({BRANCH, "FriendPKLoading"}, false);
        else if (room.GameType() == GameType::Champion)
            openRoomScreen(UIPath::ChampionMatchUI, false);
    } else if (room.Status() >= GameStatus::NoReady && room.Status() <= GameStatus::Playing) {
        UIViewRoot* root = UIViewRoot::Instance();
        // The second argument of StartGame depends on the type: a championship passes the match's
        // game id, or 0 without a match, while friend and team races pass the room's map id.
        if (root && room.GameType() == GameType::Champion) {
            const ::ChampionMatch* match = hub->ChampionMatch();
            root->StartGame(GameType::Champion, match ? match->GameID() : 0, 0);
        } else if (root && (room.GameType() == GameType::FriendPK || room.GameType() == GameType::TeamPK)) {
            root->StartGame(room.GameType(), room.MapID(), 0);
        }
        Close();
    }
    Log::Info("重连0409成功"); // the reply's own text stays out of the log
}

// A failed exit keeps the room record, so the room is not forgotten while the rider may still be
// in it.
void HomeUI::OnGameExit(bool success, const std::string&) {
    if (DataHandler* hub = DataHandler::Instance(); success && hub)
        hub->ChampionData().Drop();
}

// Runs on the click and again from the retry dialog, so every condition is checked anew each time.
void HomeUI::onStartCourse() {
    Button* button = startCoursebtn.Get();
    DataHandler* hub = DataHandler::Instance();
    if (!button || !hub)
        return;
    if (!currentCourseData) {
        Log::Info("HomeUI: the plan has no ride left to start");
        return;
    }
    // Turned off before the request leaves, so that a second tap cannot start another check while
    // this one is running.
    button->SetInteractable(false);
    UITool::WaitHTTP(false);
    hub->GetCourseAvailable(currentCourseData->day, static_cast<std::int32_t>(currentCourseData->courseNumber),
                            Guarded(this, &HomeUI::onCourseAvailable), Guarded(this, &HomeUI::onCourseCheckFailed));
}

void HomeUI::onCourseCheckFailed(const std::string&) {
    Log::Warn("HomeUI: the plan ride check failed in transport; the retry dialog opens");
    // Given back before the dialog opens, so the button is usable even if the rider does not
    // retry.
    GiveBack(startCoursebtn);
    UITool::RetryHttp(Guarded(this, &HomeUI::onStartCourse), {});
}

void HomeUI::onCourseAvailable(bool isAllowed, const std::string& message) {
    UITool::OnReceiveHTTP();
    if (!isAllowed) {
        // The button stays off: the same plan ride would be refused again until home is made anew.
        PromptWithIcon(message, REFUSAL_SECONDS);
        return;
    }
    const FitnessDevice* devices = FitnessDevice::Instance();
    // With a cadence sensor connected the ride starts without a question. Otherwise the rider
    // chooses between starting anyway and connecting first.
    if (devices && devices->IsCadenceConnected()) {
        startPlanRide();
        return;
    }
    ConfirmUI::Show(NO_CADENCE_MESSAGE, "直接开始", Guarded(this, &HomeUI::startPlanRide), "现在就去",
                    Guarded(this, &HomeUI::onSet));
}

void HomeUI::startPlanRide() {
    if (!currentCourseData)
        return;
    // Records which plan ride is being started before StartGame is called, so the position is
    // already in place when the game begins.
    CoursePlanPosition::Initialize().current = currentCourseData;
    std::int64_t pilot = 0;
    if (config && !config->Pilots().empty()) {
        // The drawn number is used directly as an index, so it has to stay below the list size:
        // with 3 pilots it may be 0, 1 or 2.
        const int chosen = Random::Range(0, static_cast<int>(config->Pilots().size()));
        // Pilots are kept as text. One that does not parse as a number becomes 0, the same value
        // as for a course without pilots.
        pilot = Configs::ParseInt64(config->Pilots()[static_cast<std::size_t>(chosen)]).value_or(0);
    }
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->StartGame(GameType::DiyCourse, currentCourseData->course, pilot);
    Close();
}
