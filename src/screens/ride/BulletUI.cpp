/*
 * Runs the comment overlay from two sources, ride time and the rider's voice. Every half second
 * checkClock compares the ride's whole second with two timetables: one requests the next window of
 * comments from BulletScreenData, the other sends the next few of the current batch into the
 * lanes. When the last lane empties, onLaneClear hides them and lets the store move on. A voice
 * tap runs a chain of timers, listening and then waiting for text, which restore ends. A
 * recognised text is posted through the store and comes back as onUserFire.
 */
#include "screens/ride/BulletUI.h"

#include <algorithm>

#include "devices/ALiNuiSDK.h"
#include "loading/ResourceManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "screens/ride/BulletScreenData.h"
#include "screens/ride/Trajectory.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"
#include "ui/ViewTemplateCache.h"

namespace {

constexpr const char* BRANCH = "CommonUI";
constexpr const char* TEMPLATE = "BulletBg";

// Times start + k x interval for k below max(1, total / interval - 1).
std::vector<int> Timetable(int start, int interval, int total) {
    std::vector<int> times;
    if (interval <= 0)
        return times;
    // A ride of 600 seconds at interval 30 gives 600 / 30 - 1 = 19 times, 0 to 540 from start 0. A
    // total of 0 gives -1, raised to 1, so the start time alone remains.
    const int count = std::max(1, total / interval - 1);
    for (int k = 0; k < count; ++k)
        times.push_back(start + k * interval);
    return times;
}

// Takes the time out of the list; false when it was not pending.
bool TakeDue(std::vector<int>& pending, int second) {
    auto found = std::find(pending.begin(), pending.end(), second);
    if (found == pending.end())
        return false;
    // Removing the time makes it count once, although the half-second check can see the same
    // second twice.
    pending.erase(found);
    return true;
}

} // namespace

BulletUI* BulletUI::Open(GameObject& hud, GameType type) {
    if (type != GameType::Course && type != GameType::DiyCourse)
        return nullptr;
    UIViewRoot* root = UIViewRoot::Instance();
    ResourceManager* resources = ResourceManager::Instance();
    GameController* controller = GameController::Instance();
    if (!root || !root->Bullet() || !resources || !controller)
        return nullptr;
    ResourceManager::Template asset = resources->LoadPrefab(BRANCH, TEMPLATE);
    if (!asset) {
        Log::Warn("BulletUI: no {} template loaded; the ride shows no comments", TEMPLATE);
        return nullptr;
    }
    Result<std::shared_ptr<const ViewTemplate>> view =
        ViewTemplateCache::Get(asset, std::string(BRANCH) + "/" + TEMPLATE);
    if (!view)
        return nullptr;
    Result<GameObject*> made = ViewInstantiator::Instantiate(**view, &hud);
    if (!made)
        return nullptr; // the reason is logged there
    BulletUI* overlay = (*made)->GetComponent<BulletUI>();
    // A template that does not carry the component gets one here, so Init can run either way.
    if (!overlay)
        overlay = &(*made)->AddComponent<BulletUI>();
    const AbstractGame* mode = controller->game();
    overlay->Init(GENERATE_INTERVAL, REFRESH_INTERVAL, 0, mode ? mode->TotalTime() : 0);
    return overlay;
}

void BulletUI::BindFields(ViewBinder& binder) {
    binder.Bind("btn_userFire", btn_userFire);
    binder.Bind("go_record", go_record);
    binder.Bind("go_recognize", go_recognize);
    binder.Bind("go_anim", go_anim);
    binder.Bind("go_failure", go_failure);
    binder.Bind("img_anim", img_anim);
    binder.Bind("tran_trajectory", tran_trajectory);
}

void BulletUI::Init(int generate, int refresh, int start, int total) {
    ComponentExtension::Active(btn_userFire.Get());
    for (const Ref<GameObject>& part : {go_record, go_recognize, go_anim})
        ComponentExtension::Deactive(part.Get());
    if (Image* ring = img_anim.Get())
        ring->SetFillAmount(0);
    HideView();

    generateInterval = generate;
    refreshInterval = refresh;
    startTime = start;
    totalTime = total;
    UITool::AddButtonClickLisitener(btn_userFire.Get(), [this] { onVoiceTap(); });

    BulletScreenData& store = BulletScreenData::Initialize();
    // Dropping the old subscriptions first keeps a second Init from handling each event twice.
    subscriptions.Clear();
    subscriptions.Add(store.onGetBullets.Subscribe([this](int count) { onGetBullets(count); }));
    subscriptions.Add(store.onUserFire.Subscribe([this](const std::string& text) { onUserFire(text); }));
    subscriptions.Add(store.onPause.Subscribe([this] { onPause(); }));
    subscriptions.Add(store.onResume.Subscribe([this] { onResume(); }));
    subscriptions.Add(ALiNuiSDK::onResult.Subscribe([this](const std::string& text) { onResult(text); }));
    subscriptions.Add(ALiNuiSDK::onInit.Subscribe([this](bool expired) { onInit(expired); }));

    trajectories.clear();
    // Children without a Trajectory are skipped, so a lane's number is its place among those
    // found, not its child index. Fetched comments use 0 to 3 and the rider's own uses 4.
    if (GameObject* lanes = tran_trajectory.Get())
        for (std::size_t index = 0; index < lanes->ChildCount(); ++index)
            if (Trajectory* each = lanes->GetChild(index).GetComponent<Trajectory>())
                trajectories.emplace_back(each);
    for (const Ref<Trajectory>& each : trajectories)
        if (Trajectory* live = each.Get())
            live->Init([this] { onLaneClear(); });

    timer_getBullet = Timetable(startTime, refreshInterval, totalTime);
    timer_generateBullet = Timetable(startTime, generateInterval, totalTime);
    // With the total at -1 the clock check fires nothing until a first batch arrives.
    totalIndex = -1;
    currentIndex = 0;
    totalRow = -1;
    currentRow = 0;

    cancel(clockCheck);
    clockCheck = Engine::Current().GetTimers().Every(*this, CHECK_EVERY, [this] { checkClock(); });
    // Checked at once so that a window due at the start second is requested without waiting for
    // the first timer step.
    checkClock();
    // Credentials still on their way are not expired ones: the bridge's notice decides then.
    const ALiNuiSDK* bridge = ALiNuiSDK::Instance();
    if (!bridge || (bridge->nuiAuthData && bridge->Expire()))
        switchVoiceOff();
}

void BulletUI::OnDestroy() {
    subscriptions.Clear();
    // Each of these timers calls back into this object, so none may outlive it.
    for (TimerId* id : {&clockCheck, &ringTimer, &stopTimer, &restoreTimer})
        cancel(*id);
}

void BulletUI::cancel(TimerId& id) {
    // Destruction can come when no engine is current, and then there is no timer list to ask. The
    // id is reset either way, so cancelling twice does nothing.
    if (id && Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(id);
    id = {};
}

void BulletUI::HideView() { ComponentExtension::Deactive(tran_trajectory.Get()); }

void BulletUI::ShowView() { ComponentExtension::Active(tran_trajectory.Get()); }

Trajectory* BulletUI::lane(int index) const {
    return index >= 0 && index < static_cast<int>(trajectories.size()) ? trajectories[index].Get() : nullptr;
}

std::int64_t BulletUI::courseId() {
    const GameController* controller = GameController::Instance();
    const AbstractGame* mode = controller ? controller->game() : nullptr;
    return mode ? mode->GameID() : 0;
}

void BulletUI::checkClock() {
    const GameController* controller = GameController::Instance();
    // A time scale of 0 means ride time stands still, so nothing is fetched or fired.
    if (!controller || controller->TimeScale() == 0)
        return;
    const int second = static_cast<int>(controller->GameTime());
    // The window starts at the due second: at second 60 with interval 30 it asks for 60 to 90.
    if (TakeDue(timer_getBullet, second))
        BulletScreenData::Initialize().GetBullet(courseId(), second, second + refreshInterval);
    // The time is taken out only after firing. If no comments are left to fire it stays listed, so
    // a batch arriving within the same second can still use it at the next check.
    if (currentIndex < totalIndex &&
        std::find(timer_generateBullet.begin(), timer_generateBullet.end(), second) != timer_generateBullet.end()) {
        fireTick(second);
        TakeDue(timer_generateBullet, second);
    }
}

void BulletUI::fireTick(int second) {
    Log::Info("课程弹幕：弹幕发射时间：{}", second);
    const BulletScreenData& store = BulletScreenData::Initialize();
    // One comment per row, from the top row down, until the rows or the batch run out. The index
    // moves on even if a lane is missing, so that comment is passed over.
    for (int row = currentRow; row < totalRow; ++row) {
        ShowView();
        const BulletData* next = store.GetBulletData(static_cast<std::size_t>(currentIndex));
        if (!next)
            break;
        if (Trajectory* target = lane(row))
            target->Fire(next->content);
        ++currentIndex;
        if (currentIndex >= totalIndex)
            break;
    }
    currentRow = 0;
}

void BulletUI::onGetBullets(int count) {
    ShowView();
    // A new batch restarts the count at its first comment, whatever was left unfired of the one
    // before; labels already in flight are not touched here.
    totalIndex = count;
    currentIndex = 0;
    currentRow = 0;
    // Rows per firing grow with the batch. At interval 30, 12 comments give 12 * 5 / 30 = 2 rows,
    // 3 give 0, raised to 1, and 100 give 16, cut to 4. With firings 3 seconds apart, those 12 are
    // out after six of them.
    totalRow = refreshInterval > 0 ? std::clamp(count * 5 / refreshInterval, 1, LANES) : 1;
}

void BulletUI::onLaneClear() {
    // Each lane reports only for itself, so the batch counts as flown once no lane has a label in
    // use.
    for (const Ref<Trajectory>& each : trajectories)
        if (const Trajectory* live = each.Get(); live && live->UsingItemCount() > 0)
            return;
    // Hidden before Complete, since Complete may fire a waiting batch at once and onGetBullets
    // then shows the lanes again; the other order would hide the new batch.
    HideView();
    BulletScreenData::Initialize().Complete();
}

void BulletUI::onPause() {
    for (const Ref<Trajectory>& each : trajectories)
        if (Trajectory* live = each.Get())
            live->Pause();
}

void BulletUI::onResume() {
    for (const Ref<Trajectory>& each : trajectories)
        if (Trajectory* live = each.Get())
            live->Resume();
}

void BulletUI::onVoiceTap() {
    // One recording at a time, and none while the comments are paused.
    if (voiceOff || recognizing || BulletScreenData::Initialize().pause)
        return;
    ComponentExtension::Deactive(btn_userFire.Get());
    ComponentExtension::Active(go_record.Get());
    ComponentExtension::Deactive(go_recognize.Get());
    ComponentExtension::Active(go_anim.Get());
    cancel(ringTimer);
    ringTimer = Engine::Current().GetTimers().Every(*this, RING_STEP, [this] { turnRing(); });
    if (ALiNuiSDK* bridge = ALiNuiSDK::Instance())
        bridge->NuiStartDialog();
    // Stays set through listening and waiting until restore; onResult accepts text only while it
    // is set.
    recognizing = true;
    cancel(stopTimer);
    stopTimer = Engine::Current().GetTimers().Once(*this, LISTEN_SECONDS, [this] { stopListening(); });
}

void BulletUI::turnRing() {
    Image* ring = img_anim.Get();
    if (!ring)
        return;
    // The step is both the fill added and the timer's period, so the ring fills in about a second,
    // 50 steps of 0.02, and then starts again from empty.
    const float next = ring->fillAmount() + RING_STEP;
    ring->SetFillAmount(next > 1 ? 0 : next);
}

void BulletUI::stopListening() {
    // This timer has just fired, so its id is dropped rather than cancelled later.
    stopTimer = {};
    ComponentExtension::Deactive(btn_userFire.Get());
    ComponentExtension::Deactive(go_record.Get());
    ComponentExtension::Active(go_recognize.Get());
    ComponentExtension::Active(go_anim.Get());
    cancel(ringTimer);
    // A full, still ring marks the wait for the text.
    if (Image* ring = img_anim.Get())
        ring->SetFillAmount(1);
    if (ALiNuiSDK* bridge = ALiNuiSDK::Instance())
        bridge->NuiStopDialog();
    cancel(restoreTimer);
    // Brings the button back if no text arrives in time.
    restoreTimer = Engine::Current().GetTimers().Once(*this, RESULT_SECONDS, [this] { restore(); });
}

void BulletUI::onResult(const std::string& text) {
    // A result nobody asked for (another ride's, or after the wait ended) is not posted.
    if (!recognizing)
        return;
    // From here the reply to the post ends the wait: it raises onUserFire, which calls restore.
    // Left running, the timer could restore the button before that.
    cancel(restoreTimer);
    const GameController* controller = GameController::Instance();
    // The comment is posted at the ride second when its text arrived, not when the rider tapped.
    const int second = controller ? static_cast<int>(controller->GameTime()) : 0;
    BulletScreenData::Initialize().AddBullet(text, courseId(), second);
}

void BulletUI::onUserFire(const std::string& text) {
    // The lanes may be hidden because no fetched comment is flying.
    ShowView();
    if (Trajectory* own = lane(OWN_LANE))
        own->Fire(text);
    restore();
}

// Common end of a voice round, reached after the rider's comment flies or when the wait runs out.
// It cancels all three voice timers, so it may be called at any stage.
void BulletUI::restore() {
    cancel(restoreTimer);
    cancel(stopTimer);
    cancel(ringTimer);
    // Once voice is off the button stays hidden, even if a round that was under way ends
    // afterwards.
    if (!voiceOff) {
        ComponentExtension::Active(btn_userFire.Get());
        if (Button* button = btn_userFire.Get())
            button->gameObject().transform.localScale = {1, 1, 1};
    }
    for (const Ref<GameObject>& part : {go_record, go_recognize, go_anim})
        ComponentExtension::Deactive(part.Get());
    if (Image* ring = img_anim.Get())
        ring->SetFillAmount(0);
    recognizing = false;
}

void BulletUI::onInit(bool expired) {
    if (expired)
        switchVoiceOff();
}

void BulletUI::switchVoiceOff() {
    // Nothing in this class sets it back, so voice stays off for the overlay's lifetime while
    // fetched comments go on flying.
    voiceOff = true;
    ComponentExtension::Deactive(btn_userFire.Get());
    for (const Ref<GameObject>& part : {go_record, go_recognize, go_anim})
        ComponentExtension::Deactive(part.Get());
    ComponentExtension::Active(go_failure.Get());
}
