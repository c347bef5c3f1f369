/*
 * Puts the scene's road effect under its own object and moves it from mark to mark as the user
 * rides. Start either gets an effect or destroys the object, and Update places the effect from the
 * user's clip time. A heartbeat with role id 0 freezes it at its last place, and nothing here
 * releases it again.
 */
#include "ride/PathTracker.h"

#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/ViewBinder.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ride/RideEffect.h"
#include "rooms/UDPClient.h"
#include "server/PathConfig.h"

void PathTracker::BindFields(ViewBinder& binder) {
    binder.Value("reverse", reverse);
    binder.List<Mark>("marks", marks, [](ViewBinder& item, Mark& mark) {
        item.Value("time", mark.time);
        item.Value("localPosition", mark.localPosition);
        item.Value("localEulerAngles", mark.localEulerAngles);
    });
}

std::string PathTracker::EffectOf(const std::string& scene) {
    if (scene == "Bicycle Night")
        return "scene_eff_005";
    if (scene == "Bicycle")
        return "scene_eff_004";
    return {};
}

const PathTracker::Mark* PathTracker::MarkAt(const std::vector<Mark>& marks, float t) {
    // The first match wins, so the marks must rise in time. With marks at 2, 5 and 9, a t of 5
    // gives the mark at 9, and a t of 9 falls back to the one at 2.
    for (const Mark& mark : marks)
        if (mark.time > t)
            return &mark;
    return marks.empty() ? nullptr : &marks.front();
}

// Subscribed before Start, so a heartbeat that comes ahead of the effect already counts.
void PathTracker::Awake() {
    subscriptions.Add(
        UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& resp) { onHeartbeat(resp); }));
}

void PathTracker::Start() {
    GameController* controller = GameController::Instance();
    const AbstractGame* mode = controller ? controller->game() : nullptr;
    const Configs::PathConfig* path = mode ? mode->Path() : nullptr;
    const std::string effect = EffectOf(path ? path->Scene() : std::string());
    ResourceManager* resources = ResourceManager::Instance();
    ResourceManager::Template asset = resources && !effect.empty() ? resources->LoadEffect(effect) : nullptr;
    GameObject* made = asset ? RideEffect::InstantiateTemplate("PathTracker", asset, effect, gameObject()) : nullptr;
    if (!made) {
        Log::Info("PathTracker: no road effect on scene \"{}\"", path ? path->Scene() : std::string());
        // Takes the whole object away, not just this component, so it must carry nothing else that
        // is needed.
        Object::Destroy(gameObject());
        return;
    }
    eff = Ref<GameObject>(made);
}

void PathTracker::Update() {
    if (isStopped || !eff)
        return;
    GameController* controller = GameController::Instance();
    const GameRole* user = controller ? controller->User() : nullptr;
    // Without a user the time is 0, which picks the first mark beyond the route's start.
    const Mark* mark = MarkAt(marks, user ? user->RenderTime() : 0);
    if (!mark)
        return;
    eff->transform.localPosition = mark->localPosition;
    eff->transform.SetLocalEulerAngles(mark->localEulerAngles);
}

void PathTracker::onHeartbeat(const Messages::M0414_HeartbeatResp& resp) {
    if (resp.roleid() == 0)
        isStopped = true;
}

void PathTracker::OnDestroy() { subscriptions.Clear(); }
