#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

// Uses UI objects the way a rider's finger would (FingerReach, which the rider's scripted taps
// share). Paths are relative to a root object (a
// screen), "a/b/c", and reach inactive objects too, so a test can ask why something cannot
// be tapped. Every failure says what stood in the way.
namespace UiHarness {

GameObject* Find(GameObject& root, std::string_view path);

// Succeeds only when a finger could tap the object: it is active in the hierarchy, its widget
// is interactable, and the touch at its centre lands on it, not on something drawn above it
// (a dialog, the busy panel, a toast's blocker). Then taps it (press and release).
testing::AssertionResult Tap(GameObject& root, std::string_view path);
// The same checks without the tap.
testing::AssertionResult CanTap(GameObject& root, std::string_view path);
// Taps the input field, types the text and ends the edit.
testing::AssertionResult Type(GameObject& root, std::string_view path, const std::string& text);
// Presses at the object's centre, moves by delta in the given number of steps and lifts.
testing::AssertionResult Drag(GameObject& root, std::string_view path, Vector2 delta, int steps = 5);
// Taps the drop-down open and taps its option at the index.
testing::AssertionResult Choose(GameObject& root, std::string_view path, int index);

// What the rider reads on the text label at the path (markup removed); empty when none.
std::string TextOf(GameObject& root, std::string_view path);
// The colour of the graphic at the path, with the canvas groups' fading.
Color ColorOf(GameObject& root, std::string_view path);
// The name of the image's sprite; empty without one.
std::string SpriteOf(GameObject& root, std::string_view path);
// The rectangle on the display, in pixels from the lower left.
Rect ScreenRectOf(GameObject& root, std::string_view path);
Vector2 ScreenCenterOf(GameObject& root, std::string_view path);
bool IsShown(GameObject& root, std::string_view path);

} // namespace UiHarness
