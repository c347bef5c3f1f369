#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class Animation;
class IAnimatedRider;
struct AnimationState;

// Drives the clips of a rider's figure from the rider's speed, slope and finish state: one clip
// is chosen each frame and cross-faded in over 1 s, with a playback speed by speed band. Sits on
// the figure's skeleton object, added by RoleSkin::SetBone; the rider hands itself over with
// SetRole. A clip the skeleton lacks is replaced by "Idle", with one log line per name.
class RoleAnimation : public Component {
public:
    static constexpr float DRINK_TIME = 60;  // seconds
    static constexpr float DRINK_LENGTH = 2; // seconds
    static constexpr float CLIMB_SLOPE = 0.05f;
    static constexpr const char* IDLE = "Idle";

    // One clip's play state and its fade.
    struct StateInfo {
        std::string name;
        float fadeLength = 0; // seconds
        int sign = 0;         // +1 fading in, -1 fading out

        const std::string& Name() const { return name; }
        float Length(const Animation& anim) const;
        void Fade(AnimationState& state, bool isChosen, float length);
        void Update(AnimationState& state, float speed, float deltaTime);
    };

    // The rider must implement IAnimatedRider; a component that does not counts as no rider.
    void SetRole(Component& rider);
    void SetDefaultAnimation(std::string animName);
    const std::string& DefaultAnimation() const { return defaultAnim; }

    const StateInfo* getState(const std::string& animName) const;
    void Fade(const std::string& name, float fadeLength);
    // The clip the rider shows now and its playback speed.
    std::string getAnimationName(float& animSpeed);
    const std::string& WinAnimation() const { return winAnim; }
    float DrinkTime() const { return drinkTime; }
    void SetDrinkTime(float seconds) { drinkTime = seconds; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The clips the choice can name; Win and Default stand for winAnim and defaultAnim.
    enum class Clip {
        Idle,
        Drink,
        Win,
        Default,
        Ride,
        RideAccelerate,
        RideAccelerateAgain,
        RideSprint,
        RideClimbSitting,
        RideClimb,
        Count
    };

    void calcAnimation();
    Clip chooseClip(float& animSpeed);
    const std::string& clipName(Clip clip) const;
    // The clip speed of a band: atLower at its lower edge, falling to atUpper over width.
    static float bandSpeed(double v, float lower, float upper, float width, float atLower, float atUpper);
    void drinkStep(float& animSpeed);
    void onHeartbeat(long long roleId);

    Ref<Animation> anim;
    std::vector<StateInfo> states;

private:
    static constexpr int NO_STATE = -1;
    static constexpr std::size_t CLIP_COUNT = static_cast<std::size_t>(Clip::Count);

    // The state a clip fades in, or the Idle state for a clip the skeleton lacks (logged once).
    int existingOr(Clip clip);
    int stateOf(const std::string& name) const;
    void resolve(Clip clip);

    Ref<Component> role;
    const IAnimatedRider* animatedRole = nullptr; // role's interface, cast once; read while role lives
    std::string winAnim;
    std::string defaultAnim;
    Clip defaultBand = Clip::Default; // the fixed clip defaultAnim names, whose speed band it plays at
    // Resolved when the clips or the names change, so a frame compares indices, not names.
    std::array<int, CLIP_COUNT> clipState{};
    std::array<bool, CLIP_COUNT> isReported{}; // the clip's current name has been through the log check
    std::vector<int> firstOfName;              // per state, the first state with its name
    float drinkTime = 0;
    std::vector<std::string> reportedMissing;
    Subscription heartbeatHook;
};
