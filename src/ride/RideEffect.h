#pragma once

class GameObject;

// Instantiates a ride effect template that the screen root preloaded before the ride.
namespace RideEffect {

// A copy of the effect "Assets/Effects/<name>/<name>.prefab" under parent, keeping the template's
// local placement; none, with a warning naming the caller, when the template is not loaded.
GameObject* Instantiate(const char* caller, const char* name, GameObject& parent);

} // namespace RideEffect
