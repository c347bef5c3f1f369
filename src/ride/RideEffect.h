#pragma once

#include <memory>
#include <string>

class GameObject;
struct ViewTemplateAsset;

// Instantiates a ride effect template that the screen root preloaded before the ride.
namespace RideEffect {

// A copy of the effect "Assets/Effects/<name>/<name>.prefab" under parent, keeping the template's
// local placement; none, with a warning naming the caller, when the template is not loaded.
GameObject* Instantiate(const char* caller, const char* name, GameObject& parent);

// A copy of a template already in hand under parent; none, with an error naming the caller,
// when it cannot be built.
GameObject* InstantiateTemplate(const char* caller, const std::shared_ptr<const ViewTemplateAsset>& asset,
                                const std::string& name, GameObject& parent);

} // namespace RideEffect
