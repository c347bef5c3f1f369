#pragma once

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

// What a rider's finger can do on a screen: paths are relative to a root object (a screen),
// "a/b/c", and reach inactive objects too, so a refusal can say what stood in the way. Shared by
// the rider's scripted taps of a run and the tests' harness, so both judge a tap alike.
namespace FingerReach {

GameObject* Find(GameObject& root, std::string_view path);

// Every enabled component on the target and on the objects above it, up to the root, has started.
// One shown this frame has not been drawn yet and its behaviours have not wired their buttons; a
// run's scripted rider waits for that, the tests' harness taps in the frame it opens a screen.
bool HasStarted(GameObject& root, GameObject& target);

// The touch point of the object when a finger could tap it: it is active in the hierarchy, not
// closing, its widget is interactable, it lies on the display and the touch at its centre lands
// on it, not on something drawn above it (a dialog, the busy panel, a toast's blocker).
Result<Vector2> Reach(GameObject& root, std::string_view path);
// Reach, then a press and release at that point.
Result<void> Tap(GameObject& root, std::string_view path);
// Taps the input field, types the text and ends the edit.
Result<void> Type(GameObject& root, std::string_view path, const std::string& text);
// Presses at the object's centre, moves by delta in the given number of steps and lifts.
Result<void> Drag(GameObject& root, std::string_view path, Vector2 delta, int steps = 5);
// Taps the drop-down open and taps its option at the index.
Result<void> Choose(GameObject& root, std::string_view path, int index);

} // namespace FingerReach
