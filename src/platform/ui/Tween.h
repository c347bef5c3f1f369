#pragma once

#include <functional>
#include <memory>

#include "platform/core/Math.h"
#include "platform/ui/Ease.h"

class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class RectTransform;

// A handle to a running tween: a value that moves towards its end over a time on the frame
// clock, in the UI pass after LateUpdate. Start values are taken when the tween begins (after
// its delay). A tween whose target is destroyed stops silently, without its completion.
class Tween {
public:
    struct State;

    Tween() = default;
    explicit Tween(std::shared_ptr<State> shared) : state(std::move(shared)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // Runs on time that ignores the time scale.
    Tween& SetUnscaled(bool isUnscaled = true);
    // Runs once, when the tween reaches its end.
    Tween& OnComplete(std::function<void()> action);

    // Stops the tween; with complete, it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    bool IsActive() const;
    bool IsComplete() const;
    // Seconds, without the delay.
    float Duration() const;

    const std::shared_ptr<State>& shared() const { return state; }

protected:
    std::shared_ptr<State> state;
};

// Tweens played one after another or together, with waits and callbacks between them.
class Sequence : public Tween {
public:
    Sequence();
    // After everything added so far.
    Sequence& Append(const Tween& tween);
    // Together with the last appended tween.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> action);
};

namespace Tweens {

// The anchored position of a UI rectangle.
Tween Move(RectTransform& rect, Vector2 to, float seconds);
// The local position of any object (UI objects move through their rectangle).
Tween LocalMove(GameObject& object, Vector3 to, float seconds);
Tween Scale(GameObject& object, Vector3 to, float seconds);
Tween Fade(CanvasGroup& group, float to, float seconds);
Tween Fade(Graphic& graphic, float to, float seconds);
// A float from one value to another, handed to the setter; it ends with the owner.
Tween Value(const Component& owner, float from, float to, float seconds, std::function<void(float)> setter);
// A wait, useful with OnComplete.
Tween Delay(float seconds);

// Stops every tween of the object (and of its components); returns how many.
int Kill(const GameObject& target, bool complete = false);
std::size_t ActiveCount();
// Advances every running tween by the frame's time (the UI pass calls it).
void Update();
// Drops every tween without running anything (a new engine).
void Clear();

} // namespace Tweens
