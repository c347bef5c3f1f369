#include "ride/SpeedEffect.h"

#include "platform/core/GameObject.h"
#include "platform/ui/SvgSnapshot.h"
#include "ride/AbstractGame.h"
#include "ride/GameCamera.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ride/RideEffect.h"
#include "rooms/UDPClient.h"

bool SpeedEffect::IsShownAfter(bool wasShown, int cadence, bool isOver) {
    if (isOver || cadence < HIDE_BELOW)
        return false;
    if (cadence >= SHOW_FROM)
        return true;
    return wasShown;
}

void SpeedEffect::SetTarget(GameCamera* camera, GameRole* rider) {
    view = Ref<GameCamera>(camera);
    target = Ref<GameRole>(rider);
}

void SpeedEffect::Awake() {
    subscriptions.Add(
        UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& resp) { onHeartbeat(resp); }));
    subscriptions.Add(SvgSnapshot::OnNotes().Subscribe([this](std::vector<std::string>& lines) { onNotes(lines); }));
}

void SpeedEffect::onNotes(std::vector<std::string>& lines) const {
    lines.emplace_back(isShown ? "speed lines: shown" : "speed lines: hidden");
}

void SpeedEffect::Start() {
    GameObject* made = RideEffect::Instantiate("SpeedEffect", EFFECT, gameObject());
    if (!made)
        return; // the lines are still kept as state
    made->transform.localRotation = Quaternion::Identity();
    made->transform.localScale = Vector3::One();
    made->transform.localPosition = Vector3::Zero();
    made->SetActive(isShown);
    eff = Ref<GameObject>(made);
}

void SpeedEffect::Update() {
    if (isStopped || !target)
        return;
    gameObject().transform.localPosition = target->Eye();
    gameObject().transform.SetLocalEulerAngles(target->EulerAngles());
    GameController* controller = GameController::Instance();
    const AbstractGame* mode = controller ? controller->game() : nullptr;
    isShown = IsShownAfter(isShown, mode ? mode->EffectiveCadence() : 0, target->isOver != 0);
    if (eff && eff->activeSelf() != isShown)
        eff->SetActive(isShown);
}

void SpeedEffect::onHeartbeat(const Messages::M0414_HeartbeatResp& resp) {
    if (resp.roleid() == 0)
        isStopped = true;
}

void SpeedEffect::OnDestroy() { subscriptions.Clear(); }
