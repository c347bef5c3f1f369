/*
 * Reads clip records and keeps one play state per clip name. Play and CrossFade set flags, weights
 * and rates at once, while time and fades move in Advance, which Update calls with the frame time.
 * Queued names wait until isComplete holds for the whole list of states, then Advance starts the
 * first through Play. Play, CrossFade and Stop empty the queue, so PlayQueued belongs after them.
 */
#include "platform/render/Animation.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Engine.h"

Result<AnimationClip> AnimationClip::Read(const nlohmann::json& record) {
    if (!record.is_object())
        return Error::BadData("a clip is a JSON object");
    AnimationClip clip;
    auto name = record.find("name");
    if (name == record.end() || !name->is_string() || name->get<std::string>().empty())
        return Error::BadData("a clip has no name");
    clip.name = name->get<std::string>();
    // A missing length stays 0, while a present one that is negative or no number refuses the
    // clip. A loop value of the wrong type is merely ignored.
    if (auto length = record.find("length"); length != record.end()) {
        if (!length->is_number() || length->get<float>() < 0)
            return Error::BadData(fmt::format("clip {} has no length of seconds", clip.name));
        clip.length = length->get<float>();
    }
    if (auto loop = record.find("loop"); loop != record.end() && loop->is_boolean())
        clip.isLooping = loop->get<bool>();
    return clip;
}

void Animation::AddClip(const AnimationClip& clip) {
    // Names stay unique: adding a known name refreshes length and looping but keeps its time,
    // weight and enabled flag.
    if (AnimationState* existing = GetState(clip.name)) {
        existing->length = clip.length;
        existing->isLooping = clip.isLooping;
        return;
    }
    states.push_back({.name = clip.name, .length = clip.length, .isLooping = clip.isLooping});
}

// The pointer reaches into the states vector, so an AddClip that appends may invalidate it.
AnimationState* Animation::GetState(const std::string& name) {
    auto found = std::find_if(states.begin(), states.end(), [&](const AnimationState& s) { return s.name == name; });
    return found == states.end() ? nullptr : &*found;
}

const AnimationState* Animation::GetState(const std::string& name) const {
    return const_cast<Animation*>(this)->GetState(name);
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* state = GetState(name);
    // A non-looping clip that has run out stays enabled, so it still counts as playing until
    // something stops or fades it.
    return state && state->enabled;
}

bool Animation::Play(const std::string& name) {
    AnimationState* chosen = GetState(name);
    if (!chosen)
        return false;
    // The lookup comes first so that an unknown name disturbs nothing. Stop also rewinds the
    // chosen clip, which restarts if it was already playing.
    Stop();
    chosen->enabled = true;
    chosen->weight = 1;
    chosen->targetWeight = 1;
    return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
    AnimationState* chosen = GetState(name);
    if (!chosen)
        return false;
    queued.clear();
    // Weight per second: a fade of 0.5 s gives rate 2. Rate 0 means an immediate cut.
    const float rate = fadeLength > 0 ? 1 / fadeLength : 0;
    for (AnimationState& state : states) {
        if (&state == chosen)
            continue;
        if (state.enabled) {
            state.targetWeight = 0;
            state.fadeRate = rate;
            // Advance skips fades at rate 0, so a cut has to switch the clip off here.
            if (rate == 0) {
                state.enabled = false;
                state.weight = 0;
            }
        }
    }
    // A clip that is already on keeps its time and fades up from its present weight.
    if (!chosen->enabled) {
        chosen->enabled = true;
        chosen->time = 0;
        chosen->weight = rate == 0 ? 1 : 0;
    }
    chosen->targetWeight = 1;
    chosen->fadeRate = rate;
    if (rate == 0)
        chosen->weight = 1;
    return true;
}

bool Animation::PlayQueued(const std::string& name) {
    if (!GetState(name))
        return false;
    queued.push_back(name);
    return true;
}

void Animation::Stop() {
    queued.clear();
    for (AnimationState& state : states) {
        state.enabled = false;
        state.weight = 0;
        state.targetWeight = 0;
        state.fadeRate = 0;
        state.time = 0;
    }
}

bool Animation::isComplete(const AnimationState& state) {
    // Stopped clips count as complete, but an enabled looping one does not and so holds back the
    // queue.
    return !state.enabled || (!state.isLooping && state.time >= state.length);
}

void Animation::Advance(float deltaSeconds) {
    for (AnimationState& state : states) {
        if (!state.enabled)
            continue;
        state.time += deltaSeconds * state.speed;
        // Removes whole rounds, so a large step is handled too: length 2 and time 5 give 5 - 2 * 2
        // = 1. The length test avoids dividing by zero.
        if (state.isLooping && state.length > 0 && state.time >= state.length)
            state.time -= state.length * static_cast<float>(static_cast<int>(state.time / state.length));
        if (state.fadeRate > 0) {
            const float step = deltaSeconds * state.fadeRate;
            // The clamp to targetWeight makes the equality test below exact, which ends the fade.
            state.weight = state.weight < state.targetWeight ? std::min(state.targetWeight, state.weight + step)
                                                             : std::max(state.targetWeight, state.weight - step);
            if (state.weight == state.targetWeight)
                state.fadeRate = 0;
            if (state.weight <= 0 && state.targetWeight <= 0)
                state.enabled = false;
        }
    }
    if (!queued.empty() && std::all_of(states.begin(), states.end(), isComplete)) {
        const std::string next = queued.front();
        queued.pop_front();
        // Play calls Stop, which clears the queue, so the remaining names are set aside and put
        // back afterwards.
        std::deque<std::string> rest = std::move(queued);
        Play(next);
        queued = std::move(rest);
    }
}

void Animation::Update() { Advance(Engine::Current().DeltaTime()); }
