/*
 * Runs timed changes of values, alone or arranged in sequences. Each tween is a shared State that
 * Start puts in the running list; handles only point to it, so a tween goes on after its handle is
 * dropped. Update adds the frame's time to the root tweens and calls GoTo, which takes the start
 * values once, applies the eased progress and completes. A sequence hands its own time down to its
 * children, which Update itself passes over. Finished, killed and child tweens leave the list at
 * the end of each update.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFrame.h"

struct Tween::State {
    struct Item {
        float start = 0;
        std::shared_ptr<State> tween; // Or a callback.
        std::function<void()> callback;
        bool hasFired = false;
    };

    std::weak_ptr<LifeToken> targetLife;
    // Only compared by address when killing by target, never dereferenced.
    const GameObject* targetObject = nullptr;
    // Tells a tween without a target from one whose target has gone, as the weak pointer is empty
    // in both cases.
    bool hasTarget = false;
    float duration = 0;
    float delay = 0;
    std::int64_t elapsedTicks = 0; // Engine ticks since the start, delay included (root tweens).
    Ease ease = Ease::OutQuad;
    bool isUnscaled = false;
    std::function<void()> begin;      // Takes the start values.
    std::function<void(float)> apply; // Eased progress.
    std::function<void()> onComplete;
    bool hasBegun = false;
    bool isComplete = false;
    bool isKilled = false;
    bool isChild = false;
    bool isSequence = false;
    std::vector<Item> items;

    bool IsTargetGone() const {
        if (!hasTarget)
            return false;
        std::shared_ptr<LifeToken> life = targetLife.lock();
        return !life || !life->isAlive;
    }

    // For a sequence, duration already covers the delays of its children; delay is the sequence's
    // own.
    float TotalDuration() const { return delay + duration; }

    // Moves the tween to the time in seconds since it was started (delay included).
    void GoTo(double time) {
        // Makes later calls harmless: a sequence keeps calling children that have already
        // finished.
        if (isComplete || isKilled)
            return;
        if (IsTargetGone()) {
            isKilled = true;
            return;
        }
        // With a delay of 0.5 and a duration of 2, time 1.5 gives local 1 and progress 0.5.
        double local = time - delay;
        if (local < 0)
            return;
        // Start values are taken after the delay, so changes made to the target while waiting
        // count.
        if (!hasBegun) {
            hasBegun = true;
            if (begin)
                begin();
        }
        // A duration of zero begins, applies its end value and completes in a single call.
        float progress = duration > 0 ? static_cast<float>(std::min(local / duration, 1.0)) : 1.0f;
        if (apply)
            apply(isSequence ? progress : EaseValue(ease, progress));
        // Runs before completion is marked, so a callback placed at the very end still fires, and
        // does so ahead of onComplete.
        if (isSequence)
            RunItems(local);
        // A callback run above may have killed this tween, which then must not complete.
        if (progress >= 1 && !isKilled) {
            isComplete = true;
            if (onComplete)
                onComplete();
        }
    }

    // Goes through the items in the order they were added, not by start time. A long frame can
    // reach several at once, and each child gets the time since its own start: local 2 with start
    // 1.5 passes 0.5.
    void RunItems(double local) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (local < item.start)
                continue;
            if (item.tween) {
                item.tween->GoTo(local - item.start);
            } else if (!item.hasFired) {
                // Set before the call, so that a callback leading back here does not fire again.
                item.hasFired = true;
                if (item.callback)
                    item.callback();
            }
        }
    }
};

namespace {

// Owns the running tweens. A function-local static is built on first use.
std::vector<std::shared_ptr<Tween::State>>& Running() {
    static std::vector<std::shared_ptr<Tween::State>> running;
    return running;
}

std::shared_ptr<Tween::State> Start(const Object* owner, const GameObject* targetObject, float seconds) {
    // A new engine's pass drops the old engine's tweens, so hook it up before adding this one.
    UiFrame::Ensure();
    auto state = std::make_shared<Tween::State>();
    if (owner) {
        state->targetLife = owner->Life();
        state->hasTarget = true;
    }
    state->targetObject = targetObject;
    state->duration = std::max(0.0f, seconds);
    Running().push_back(state);
    return state;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t); }

// A tween of one value of a scene object, read when the tween begins and written each frame.
template<typename T, typename V, typename Get, typename Set>
Tween Animate(T& target, const GameObject& object, V to, float seconds, Get get, Set set) {
    auto state = Start(&target, &object, seconds);
    Ref<T> alive(&target);
    // Shared by both closures: begin fills it in and apply reads it on every step.
    auto from = std::make_shared<V>();
    state->begin = [alive, from, get] {
        if (T* live = alive.Get())
            *from = get(*live);
    };
    // Holds a Ref rather than a bare reference, so nothing is written once the target is gone.
    state->apply = [alive, from, to, set](float t) {
        if (T* live = alive.Get())
            set(*live, Lerp(*from, to, t));
    };
    return Tween(state);
}

} // namespace

Tween& Tween::SetEase(Ease ease) {
    if (state)
        state->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (state)
        state->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetUnscaled(bool isUnscaled) {
    if (state)
        state->isUnscaled = isUnscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    if (state)
        state->onComplete = std::move(action);
    return *this;
}

// Completing goes first, because GoTo ignores a killed tween. A tween completed this way counts as
// both complete and killed; without complete, onComplete is not called.
void Tween::Kill(bool complete) {
    if (!state || state->isKilled || state->isComplete)
        return;
    if (complete)
        state->GoTo(state->TotalDuration());
    state->isKilled = true;
}

bool Tween::IsActive() const { return state && !state->isKilled && !state->isComplete && !state->IsTargetGone(); }

bool Tween::IsComplete() const { return state && state->isComplete; }

float Tween::Duration() const { return state ? state->duration : 0; }

// Starts with no length and no target; Insert and AppendInterval make it longer.
Sequence::Sequence() {
    state = Start(nullptr, nullptr, 0);
    state->isSequence = true;
    state->ease = Ease::Linear;
}

// The child's delay and duration are read here, so set its delay beforehand. From now on only the
// sequence's clock drives it, and its own unscaled setting has no effect. An empty handle or the
// sequence itself is ignored.
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    const std::shared_ptr<State>& child = tween.shared();
    if (!child || child == state)
        return *this;
    child->isChild = true;
    state->items.push_back({std::max(0.0f, atSeconds), child, nullptr, false});
    // Grows only when the child ends later: a child of 1 s at 0.5 makes a sequence of 1 s last 1.5
    // s.
    state->duration = std::max(state->duration, std::max(0.0f, atSeconds) + child->TotalDuration());
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) { return Insert(state->duration, tween); }

// Starts together with the tween added last, or at 0 when there is none. After appending A (1 s)
// and B (2 s), a joined C starts at 1.
Sequence& Sequence::Join(const Tween& tween) {
    float lastStart = 0;
    for (const State::Item& item : state->items)
        if (item.tween)
            lastStart = item.start;
    return Insert(lastStart, tween);
}

Sequence& Sequence::AppendInterval(float seconds) {
    state->duration += std::max(0.0f, seconds);
    return *this;
}

// Fires at the current end without making the sequence longer; whatever is appended next starts at
// the same time.
Sequence& Sequence::AppendCallback(std::function<void()> action) {
    state->items.push_back({state->duration, nullptr, std::move(action), false});
    return *this;
}

namespace Tweens {

Tween Move(RectTransform& rect, Vector2 to, float seconds) {
    return Animate(
        rect, rect.gameObject(), to, seconds, [](RectTransform& target) { return target.anchoredPosition(); },
        [](RectTransform& target, Vector2 value) { target.SetAnchoredPosition(value); });
}

// Reading and writing both look for a RectTransform, so the start and the steps use the same kind
// of position.
Tween LocalMove(GameObject& object, Vector3 to, float seconds) {
    return Animate(
        object, object, to, seconds,
        [](GameObject& target) {
            RectTransform* rect = target.GetComponent<RectTransform>();
            return rect ? rect->LocalPosition() : target.transform.localPosition;
        },
        [](GameObject& target, Vector3 value) {
            if (RectTransform* rect = target.GetComponent<RectTransform>())
                rect->SetLocalPosition(value);
            else
                target.transform.localPosition = value;
        });
}

Tween Scale(GameObject& object, Vector3 to, float seconds) {
    return Animate(
        object, object, to, seconds, [](GameObject& target) { return target.transform.localScale; },
        [](GameObject& target, Vector3 value) { target.transform.localScale = value; });
}

Tween Fade(CanvasGroup& group, float to, float seconds) {
    return Animate(
        group, group.gameObject(), to, seconds, [](CanvasGroup& target) { return target.alpha; },
        [](CanvasGroup& target, float value) { target.alpha = value; });
}

// Takes the current colour at each step and replaces only its alpha, so a change of hue made
// meanwhile survives.
Tween Fade(Graphic& graphic, float to, float seconds) {
    return Animate(
        graphic, graphic.gameObject(), to, seconds, [](Graphic& target) { return target.color().a; },
        [](Graphic& target, float value) { target.SetColor(target.color().WithAlpha(value)); });
}

// Needs no begin step, since the start value is given. The owner only ties the tween to its life:
// once it is gone, the setter is no longer called.
Tween Value(const Component& owner, float from, float to, float seconds, std::function<void(float)> setter) {
    auto state = Start(&owner, &owner.gameObject(), seconds);
    state->apply = [from, to, setter = std::move(setter)](float t) {
        if (setter)
            setter(from + (to - from) * t);
    };
    return Tween(state);
}

// Changes nothing and belongs to no object, so killing by target passes it by; its use lies in
// OnComplete or as a pause in a sequence.
Tween Delay(float seconds) {
    auto state = Start(nullptr, nullptr, seconds);
    state->ease = Ease::Linear;
    return Tween(state);
}

// Also searches inside sequences, where children are no longer in the running list. A child not
// yet dropped from that list can turn up twice, but the second visit finds it killed and does not
// count it.
int Kill(const GameObject& target, bool complete) {
    int count = 0;
    std::vector<std::shared_ptr<Tween::State>> pending = Running();
    while (!pending.empty()) {
        std::shared_ptr<Tween::State> state = pending.back();
        pending.pop_back();
        for (const Tween::State::Item& item : state->items)
            if (item.tween)
                pending.push_back(item.tween);
        if (state->targetObject != &target || state->isKilled || state->isComplete)
            continue;
        Tween(state).Kill(complete);
        ++count;
    }
    return count;
}

// A sequence counts as one. A tween whose target has gone still counts until an update reaches it.
std::size_t ActiveCount() {
    return static_cast<std::size_t>(std::count_if(Running().begin(), Running().end(), [](const auto& state) {
        return !state->isChild && !state->isKilled && !state->isComplete;
    }));
}

void Update() {
    // Callbacks may start tweens during the pass; the copy keeps the loop valid, and the new ones
    // first move in the next update.
    std::vector<std::shared_ptr<Tween::State>> running = Running();
    // Whole ticks, so that 30 frames of 1/30 s make exactly one second.
    const double tps = static_cast<double>(Engine::TICKS_PER_SECOND);
    std::int64_t scaled = std::llround(static_cast<double>(Time::deltaTime()) * tps);
    std::int64_t unscaled = std::llround(static_cast<double>(Time::unscaledDeltaTime()) * tps);
    for (const auto& state : running) {
        // Checked here as well as at the end, since a tween may have joined a sequence after it
        // was started.
        if (state->isChild)
            continue;
        state->elapsedTicks += state->isUnscaled ? unscaled : scaled;
        state->GoTo(static_cast<double>(state->elapsedTicks) / tps);
    }
    std::erase_if(Running(), [](const auto& state) { return state->isChild || state->isKilled || state->isComplete; });
}

void Clear() { Running().clear(); }

} // namespace Tweens
