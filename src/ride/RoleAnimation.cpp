#include "ride/RoleAnimation.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/render/Animation.h"
#include "ride/IAnimatedRider.h"
#include "rooms/UDPClient.h"

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// The band edges are single-precision values compared with the double speed.
bool Below(double v, float edge) { return v < static_cast<double>(edge); }

constexpr float RIDE_TOP = 4.17f;
constexpr float ACCELERATE_TOP = 6.94f;
constexpr float AGAIN_TOP = 8.33f;
constexpr float SPRINT_TOP = 15.28f;
constexpr float CLIMB_SITTING_TOP = 5.56f;
constexpr float CLIMB_TOP = 11.11f;

} // namespace

float RoleAnimation::StateInfo::Length(const Animation& animation) const {
    const AnimationState* state = animation.GetState(name);
    return state ? state->length : 0;
}

void RoleAnimation::StateInfo::Fade(AnimationState& state, const std::string& clip, float length) {
    if (name == clip) {
        state.enabled = true;
        sign = 1;
        fadeLength = length;
    } else if (state.enabled) {
        sign = -1;
        fadeLength = length;
    }
}

void RoleAnimation::StateInfo::Update(AnimationState& state, float speed, float deltaTime) {
    if (state.enabled && sign != 0 && !(sign < 0 && state.weight <= 0) && !(sign > 0 && state.weight >= 1)) {
        const float step = fadeLength == 0 ? 0 : deltaTime / fadeLength * static_cast<float>(sign);
        state.weight = std::clamp(state.weight + step, 0.0f, 1.0f);
        state.enabled = state.weight > 0;
    }
    state.speed = speed;
}

void RoleAnimation::SetRole(Component& rider) {
    role = Ref<Component>(&rider);
    animatedRole = dynamic_cast<const IAnimatedRider*>(&rider);
}

void RoleAnimation::Awake() {
    heartbeatHook = UDPClient::onHeartbeat.Subscribe(
        [this](const Messages::M0414_HeartbeatResp& reply) { onHeartbeat(static_cast<long long>(reply.roleid())); });
    anim = Ref<Animation>(gameObject().GetComponent<Animation>());
    if (anim)
        for (const AnimationState& state : anim->States())
            states.push_back({state.name});
    winAnim = "Win0" + std::to_string(Random::Range(1, 4));
    drinkTime = 0;
    defaultAnim.clear();
}

void RoleAnimation::Start() { Fade(IDLE, 0); }

void RoleAnimation::OnDestroy() { heartbeatHook.Release(); }

void RoleAnimation::Update() { calcAnimation(); }

void RoleAnimation::onHeartbeat(long long roleId) {
    if (roleId != 0)
        return;
    // Signed in elsewhere: the figure stays off for the rest of the run.
    SetEnabled(false);
    StopAllCoroutines();
    gameObject().SetActive(false);
}

const RoleAnimation::StateInfo* RoleAnimation::getState(const std::string& animName) const {
    auto found = std::find_if(states.begin(), states.end(), [&](const StateInfo& s) { return s.name == animName; });
    return found == states.end() ? nullptr : &*found;
}

void RoleAnimation::Fade(const std::string& name, float fadeLength) {
    Animation* animation = anim.Get();
    if (!animation)
        return;
    for (StateInfo& info : states)
        if (AnimationState* state = animation->GetState(info.name))
            info.Fade(*state, name, fadeLength);
}

std::string RoleAnimation::existingOr(const std::string& name) {
    if (getState(name) || name == IDLE)
        return name;
    if (std::find(reportedMissing.begin(), reportedMissing.end(), name) == reportedMissing.end()) {
        reportedMissing.push_back(name);
        Log::Warn("{}: the figure has no clip {}; it shows {}", Path(), name, IDLE);
    }
    return IDLE;
}

void RoleAnimation::calcAnimation() {
    float speed = 1;
    const std::string name = existingOr(getAnimationName(speed));
    Animation* animation = anim.Get();
    if (!animation)
        return;
    const float deltaTime = Engine::Current().DeltaTime();
    // The infos were taken from the component's states in Awake, in their order, and clips are
    // only ever added after those, so an info's index names its state: no look-up by name per
    // clip and frame. Each clip's fade and step touch only its own state.
    std::vector<AnimationState>& clips = animation->States();
    for (std::size_t i = 0; i < states.size() && i < clips.size(); ++i) {
        assert(clips[i].name == states[i].name);
        states[i].Fade(clips[i], name, 1);
        states[i].Update(clips[i], speed, deltaTime);
    }
}

float RoleAnimation::bandSpeed(double v, float lower, float upper, float width, float atLower, float atUpper) {
    const float clamped = std::clamp(static_cast<float>(v), lower, upper);
    return Lerp(atUpper, atLower, (upper - clamped) / width);
}

void RoleAnimation::drinkStep(float& animSpeed) {
    drinkTime += Engine::Current().DeltaTime();
    if (drinkTime >= DRINK_TIME + 3)
        drinkTime -= DRINK_TIME;
    else if (drinkTime > DRINK_TIME + DRINK_LENGTH)
        animSpeed = 1;
    else if (drinkTime >= DRINK_TIME && Random::Value() < 0.5f)
        drinkTime -= DRINK_TIME;
}

std::string RoleAnimation::getAnimationName(float& animSpeed) {
    const IAnimatedRider* rider = role ? animatedRole : nullptr;
    const double v = rider && rider->RideDeltaTime() > 0 ? rider->Speed() : 0;
    const float frameTime = Engine::Current().DeltaTime();
    animSpeed = 1;
    if (drinkTime >= DRINK_TIME && drinkTime < DRINK_TIME + DRINK_LENGTH) {
        drinkTime += frameTime;
        return "Drink";
    }
    const int isOver = rider ? rider->IsOver() : 0;
    if (isOver == 2 || isOver == 1) {
        drinkTime = 0;
        return isOver == 2 ? IDLE : winAnim;
    }
    const bool canStand = !rider || rider->CanStand();
    if (!defaultAnim.empty()) {
        const float clamped = static_cast<float>(v);
        if (defaultAnim == "Ride_climb01")
            animSpeed = Lerp(0, 1.2f, std::clamp(clamped, 0.0f, CLIMB_SITTING_TOP) / CLIMB_SITTING_TOP);
        else if (defaultAnim == "Ride_climb")
            animSpeed = bandSpeed(v, CLIMB_SITTING_TOP, CLIMB_TOP, 5.55f, 1.6f, 1.2f);
        else if (defaultAnim == "Ride") {
            animSpeed = Lerp(0, 1, std::clamp(clamped, 0.0f, RIDE_TOP) / RIDE_TOP);
            drinkStep(animSpeed);
        } else if (defaultAnim == "Ride_accelerate") {
            animSpeed = bandSpeed(v, RIDE_TOP, ACCELERATE_TOP, 2.77f, 1.1f, 1);
            drinkStep(animSpeed);
        } else if (defaultAnim == "Ride_accelerate_again")
            animSpeed = bandSpeed(v, ACCELERATE_TOP, AGAIN_TOP, 1.39f, 1.05f, 1);
        else if (defaultAnim == "Ride_sprint")
            animSpeed = bandSpeed(v, AGAIN_TOP, SPRINT_TOP, 6.95f, 1.1f, 1.05f);
        return defaultAnim;
    }
    if (rider && rider->Slope() > CLIMB_SLOPE) {
        drinkTime = 0;
        if (v <= 0)
            return IDLE;
        if (Below(v, CLIMB_SITTING_TOP)) {
            animSpeed = Lerp(0, 1.2f, static_cast<float>(v) / CLIMB_SITTING_TOP);
            return "Ride_climb01";
        }
        animSpeed = Below(v, CLIMB_TOP) ? bandSpeed(v, CLIMB_SITTING_TOP, CLIMB_TOP, 5.55f, 1.6f, 1.2f) : 1.6f;
        return canStand ? "Ride_climb" : "Ride_climb01";
    }
    if (v <= 0) {
        drinkTime = 0;
        return IDLE;
    }
    if (Below(v, RIDE_TOP)) {
        animSpeed = Lerp(0, 1, static_cast<float>(v) / RIDE_TOP);
        drinkStep(animSpeed);
        return "Ride";
    }
    if (Below(v, ACCELERATE_TOP)) {
        animSpeed = bandSpeed(v, RIDE_TOP, ACCELERATE_TOP, 2.77f, 1.1f, 1);
        drinkStep(animSpeed);
        return "Ride_accelerate";
    }
    drinkTime = 0;
    if (Below(v, AGAIN_TOP)) {
        animSpeed = bandSpeed(v, ACCELERATE_TOP, AGAIN_TOP, 1.39f, 1.05f, 1);
        return "Ride_accelerate_again";
    }
    animSpeed = Below(v, SPRINT_TOP) ? bandSpeed(v, AGAIN_TOP, SPRINT_TOP, 6.95f, 1.1f, 1.05f) : 1.1f;
    return canStand ? "Ride_sprint" : "Ride_accelerate_again";
}
