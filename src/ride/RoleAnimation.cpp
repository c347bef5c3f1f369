/*
 * Turns a rider's speed, slope and finish state into blend weights and playback speeds for the
 * clips of one skeleton. Awake copies the Animation component's state names into the states list
 * and resolves each Clip to an index in it. After that, Update runs calcAnimation: chooseClip
 * gives a Clip and a speed, existingOr maps the Clip to an index, and each StateInfo fades and
 * steps its own AnimationState. The drink clock drinkTime carries over between frames, moved by
 * both chooseClip and drinkStep.
 */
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

// Upper edges of the speed bands. Below is strict, so a speed equal to an edge belongs to the next
// band. The widths passed to bandSpeed are differences of these edges (6.94 - 4.17 = 2.77), so
// both must change together.
constexpr float RIDE_TOP = 4.17f;
constexpr float ACCELERATE_TOP = 6.94f;
constexpr float AGAIN_TOP = 8.33f;
constexpr float SPRINT_TOP = 15.28f;
constexpr float CLIMB_SITTING_TOP = 5.56f;
constexpr float CLIMB_TOP = 11.11f;

// The fixed clips' names in the order of RoleAnimation::Clip; Win and Default have their own.
const std::string& FixedName(std::size_t clip) {
    // Indexed by the integer value of Clip, so the order must match the enum. The empty names hold
    // the places of Win and Default, which clipName answers itself.
    static const std::string NAMES[] = {
        RoleAnimation::IDLE, "Drink",        "",          "", "Ride", "Ride_accelerate", "Ride_accelerate_again",
        "Ride_sprint",       "Ride_climb01", "Ride_climb"};
    return NAMES[clip];
}

} // namespace

float RoleAnimation::StateInfo::Length(const Animation& animation) const {
    const AnimationState* state = animation.GetState(name);
    return state ? state->length : 0;
}

// Sets only the direction and leaves the weight, so a clip chosen again halfway through its
// fade-out turns around from there.
void RoleAnimation::StateInfo::Fade(AnimationState& state, bool isChosen, float length) {
    if (isChosen) {
        state.enabled = true;
        sign = 1;
        fadeLength = length;
    } else if (state.enabled) {
        sign = -1;
        fadeLength = length;
    }
}

// Moves the weight by deltaTime / fadeLength: with length 1 and frames of 0.02 s, 50 frames lead
// from 0 to 1. A zero length gives a step of 0, not a division by zero. A weight that falls to 0
// disables the state.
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
    // The raw pointer does not keep the rider alive, so chooseClip tests role before it uses this.
    animatedRole = dynamic_cast<const IAnimatedRider*>(&rider);
}

void RoleAnimation::Awake() {
    heartbeatHook = UDPClient::onHeartbeat.Subscribe(
        [this](const Messages::M0414_HeartbeatResp& reply) { onHeartbeat(static_cast<long long>(reply.roleid())); });
    anim = Ref<Animation>(gameObject().GetComponent<Animation>());
    if (anim)
        for (const AnimationState& state : anim->States()) {
            // Looked up before the state is added, so only earlier ones can match: the names Idle,
            // Ride, Idle give firstOfName 0, 1, 0.
            const int earlier = stateOf(state.name);
            firstOfName.push_back(earlier == NO_STATE ? static_cast<int>(states.size()) : earlier);
            states.push_back({state.name});
        }
    winAnim = "Win0" + std::to_string(Random::Range(1, 4));
    drinkTime = 0;
    for (std::size_t clip = 0; clip < CLIP_COUNT; ++clip)
        resolve(static_cast<Clip>(clip));
    SetDefaultAnimation({});
}

void RoleAnimation::SetDefaultAnimation(std::string animName) {
    defaultAnim = std::move(animName);
    defaultBand = Clip::Default;
    for (Clip band : {Clip::Ride, Clip::RideAccelerate, Clip::RideAccelerateAgain, Clip::RideSprint,
                      Clip::RideClimbSitting, Clip::RideClimb})
        if (defaultAnim == clipName(band))
            defaultBand = band;
    resolve(Clip::Default);
}

const std::string& RoleAnimation::clipName(Clip clip) const {
    if (clip == Clip::Win)
        return winAnim;
    if (clip == Clip::Default)
        return defaultAnim;
    return FixedName(static_cast<std::size_t>(clip));
}

int RoleAnimation::stateOf(const std::string& name) const {
    const StateInfo* found = getState(name);
    return found ? static_cast<int>(found - states.data()) : NO_STATE;
}

void RoleAnimation::resolve(Clip clip) {
    const auto index = static_cast<std::size_t>(clip);
    clipState[index] = stateOf(clipName(clip));
    isReported[index] = false;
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

// A name that no state has fades out every enabled state. calcAnimation sets the directions anew
// on its next run, so a call lasts until then.
void RoleAnimation::Fade(const std::string& name, float fadeLength) {
    Animation* animation = anim.Get();
    if (!animation)
        return;
    for (StateInfo& info : states)
        if (AnimationState* state = animation->GetState(info.name))
            info.Fade(*state, info.name == name, fadeLength);
}

int RoleAnimation::existingOr(Clip clip) {
    const auto index = static_cast<std::size_t>(clip);
    const int idle = clipState[static_cast<std::size_t>(Clip::Idle)];
    if (clipState[index] != NO_STATE || isReported[index])
        return clipState[index] != NO_STATE ? clipState[index] : idle;
    isReported[index] = true;
    const std::string& name = clipName(clip);
    if (name == IDLE)
        return idle;
    // Two Clips can carry the same name, such as Ride and a default of "Ride"; the flag per Clip
    // alone would log it twice.
    if (std::find(reportedMissing.begin(), reportedMissing.end(), name) == reportedMissing.end()) {
        reportedMissing.push_back(name);
        Log::Warn("{}: the figure has no clip {}; it shows {}", Path(), name, IDLE);
    }
    return idle;
}

void RoleAnimation::calcAnimation() {
    float speed = 1;
    const int chosen = existingOr(chooseClip(speed));
    Animation* animation = anim.Get();
    if (!animation)
        return;
    const float deltaTime = Engine::Current().DeltaTime();
    // The infos were taken from the component's states in Awake, in their order, and clips are
    // only ever added after those, so an info's index names its state: no look-up by name per
    // clip and frame. Each clip's fade and step touch only its own state; states sharing the
    // chosen name all fade in.
    std::vector<AnimationState>& clips = animation->States();
    for (std::size_t i = 0; i < states.size() && i < clips.size(); ++i) {
        assert(clips[i].name == states[i].name);
        states[i].Fade(clips[i], chosen != NO_STATE && firstOfName[i] == chosen, 1);
        states[i].Update(clips[i], speed, deltaTime);
    }
}

// For v = 5.555 in the band 4.17 to 6.94, (6.94 - 5.555) / 2.77 = 0.5 lies halfway between atUpper
// 1 and atLower 1.1, giving 1.05. Speeds outside the band are held at its edges.
float RoleAnimation::bandSpeed(double v, float lower, float upper, float width, float atLower, float atUpper) {
    const float clamped = std::clamp(static_cast<float>(v), lower, upper);
    return Lerp(atUpper, atLower, (upper - clamped) / width);
}

// Reached only while no drink is running. When the clock passes 60, about half the time 60 is
// taken off and the drink is skipped; otherwise the next chooseClip returns Drink and carries the
// clock to 62. From there the ride clip plays at speed 1 until 63, where the clock falls back to
// 3.
void RoleAnimation::drinkStep(float& animSpeed) {
    drinkTime += Engine::Current().DeltaTime();
    if (drinkTime >= DRINK_TIME + 3)
        drinkTime -= DRINK_TIME;
    else if (drinkTime > DRINK_TIME + DRINK_LENGTH)
        animSpeed = 1;
    else if (drinkTime >= DRINK_TIME && Random::Value() < 0.5f)
        drinkTime -= DRINK_TIME;
}

// More than a getter: chooseClip advances or resets the drink clock, so a call besides the one
// from Update moves it twice in that frame.
std::string RoleAnimation::getAnimationName(float& animSpeed) { return clipName(chooseClip(animSpeed)); }

RoleAnimation::Clip RoleAnimation::chooseClip(float& animSpeed) {
    const IAnimatedRider* rider = role ? animatedRole : nullptr;
    const double v = rider && rider->RideDeltaTime() > 0 ? rider->Speed() : 0;
    const float frameTime = Engine::Current().DeltaTime();
    animSpeed = 1;
    // Tested first, so a drink that has begun plays out its 2 s even if the rider finishes or
    // starts climbing meanwhile.
    if (drinkTime >= DRINK_TIME && drinkTime < DRINK_TIME + DRINK_LENGTH) {
        drinkTime += frameTime;
        return Clip::Drink;
    }
    const int isOver = rider ? rider->IsOver() : 0;
    if (isOver == 2 || isOver == 1) {
        drinkTime = 0;
        return isOver == 2 ? Clip::Idle : Clip::Win;
    }
    const bool canStand = !rider || rider->CanStand();
    // A default clip overrides slope and speed bands; only its playback speed follows v, clamped
    // to its own band. A default of "Ride" at speed 10 therefore plays at 1.
    if (!defaultAnim.empty()) {
        const float clamped = static_cast<float>(v);
        if (defaultBand == Clip::RideClimbSitting)
            animSpeed = Lerp(0, 1.2f, std::clamp(clamped, 0.0f, CLIMB_SITTING_TOP) / CLIMB_SITTING_TOP);
        else if (defaultBand == Clip::RideClimb)
            animSpeed = bandSpeed(v, CLIMB_SITTING_TOP, CLIMB_TOP, 5.55f, 1.6f, 1.2f);
        else if (defaultBand == Clip::Ride) {
            animSpeed = Lerp(0, 1, std::clamp(clamped, 0.0f, RIDE_TOP) / RIDE_TOP);
            drinkStep(animSpeed);
        } else if (defaultBand == Clip::RideAccelerate) {
            animSpeed = bandSpeed(v, RIDE_TOP, ACCELERATE_TOP, 2.77f, 1.1f, 1);
            drinkStep(animSpeed);
        } else if (defaultBand == Clip::RideAccelerateAgain)
            animSpeed = bandSpeed(v, ACCELERATE_TOP, AGAIN_TOP, 1.39f, 1.05f, 1);
        else if (defaultBand == Clip::RideSprint)
            animSpeed = bandSpeed(v, AGAIN_TOP, SPRINT_TOP, 6.95f, 1.1f, 1.05f);
        return Clip::Default;
    }
    if (rider && rider->Slope() > CLIMB_SLOPE) {
        drinkTime = 0;
        if (v <= 0)
            return Clip::Idle;
        if (Below(v, CLIMB_SITTING_TOP)) {
            animSpeed = Lerp(0, 1.2f, static_cast<float>(v) / CLIMB_SITTING_TOP);
            return Clip::RideClimbSitting;
        }
        animSpeed = Below(v, CLIMB_TOP) ? bandSpeed(v, CLIMB_SITTING_TOP, CLIMB_TOP, 5.55f, 1.6f, 1.2f) : 1.6f;
        return canStand ? Clip::RideClimb : Clip::RideClimbSitting;
    }
    if (v <= 0) {
        drinkTime = 0;
        return Clip::Idle;
    }
    if (Below(v, RIDE_TOP)) {
        animSpeed = Lerp(0, 1, static_cast<float>(v) / RIDE_TOP);
        drinkStep(animSpeed);
        return Clip::Ride;
    }
    if (Below(v, ACCELERATE_TOP)) {
        animSpeed = bandSpeed(v, RIDE_TOP, ACCELERATE_TOP, 2.77f, 1.1f, 1);
        drinkStep(animSpeed);
        return Clip::RideAccelerate;
    }
    // From 6.94 upward the clock restarts, so without a default clip a drink needs about 60 s of
    // slower, unbroken riding off the climbs.
    drinkTime = 0;
    if (Below(v, AGAIN_TOP)) {
        animSpeed = bandSpeed(v, ACCELERATE_TOP, AGAIN_TOP, 1.39f, 1.05f, 1);
        return Clip::RideAccelerateAgain;
    }
    animSpeed = Below(v, SPRINT_TOP) ? bandSpeed(v, AGAIN_TOP, SPRINT_TOP, 6.95f, 1.1f, 1.05f) : 1.1f;
    return canStand ? Clip::RideSprint : Clip::RideAccelerateAgain;
}
