#pragma once

#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Result.h"

// A clip as the animation component knows it: its name, length and whether it loops. Poses are
// not sampled in this engine.
struct AnimationClip {
    std::string name;
    float length = 0; // seconds
    bool isLooping = false;

    // {"name", "length", "loop"}; a clip without a name or with a negative length is refused.
    static Result<AnimationClip> Read(const nlohmann::json& record);
};

// The play state of one clip in its component.
struct AnimationState {
    std::string name;
    float length = 0; // seconds
    bool isLooping = false;
    bool enabled = false;
    float weight = 0;
    float speed = 1;
    float time = 0; // seconds into the clip
    // Cross-fade towards targetWeight at fadeRate weight per second (0: no fade).
    float targetWeight = 0;
    float fadeRate = 0;
};

// The clips of one skeleton and their play states, stepped by Update. Play, cross-fade and
// queued play act on the states only. States keep the order in which clips were added.
class Animation final : public Component {
public:
    static constexpr float DEFAULT_FADE_LENGTH = 0.3f; // seconds

    void AddClip(const AnimationClip& clip);
    std::vector<AnimationState>& States() { return states; }
    const std::vector<AnimationState>& States() const { return states; }
    AnimationState* GetState(const std::string& name);
    const AnimationState* GetState(const std::string& name) const;
    bool IsPlaying(const std::string& name) const;

    // The clip on at weight 1 from its start; every other one stopped. False when there is no such clip.
    bool Play(const std::string& name);
    // The clip fades in over fadeLength seconds while every other playing clip fades out.
    bool CrossFade(const std::string& name, float fadeLength = DEFAULT_FADE_LENGTH);
    // The clip starts from its beginning once every playing clip has completed.
    bool PlayQueued(const std::string& name);
    void Stop();
    std::size_t QueuedCount() const { return queued.size(); }

    // Moves time and fades by deltaSeconds; Update does it with the frame time.
    void Advance(float deltaSeconds);

protected:
    void Update() override;

private:
    static bool isComplete(const AnimationState& state);

    std::vector<AnimationState> states;
    std::deque<std::string> queued;
};
