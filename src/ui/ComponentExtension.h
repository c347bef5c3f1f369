#pragma once

#include "platform/core/Bounds.h"

class Component;
class GameObject;
class Transform;

// Show and hide helpers that act only when the visible state would change.
class ComponentExtension {
public:
    // Showing changes the object's own flag only when it is not visible now. Hiding always
    // clears the object's own flag, so an object hidden under a hidden parent stays hidden
    // when the parent shows again.
    static void SetActive(Component* component, bool active);
    static void Active(Component* component) { SetActive(component, true); }
    static void Deactive(Component* component) { SetActive(component, false); }
    static void SetActive(GameObject* object, bool active);
    static void Active(GameObject* object) { SetActive(object, true); }
    static void Deactive(GameObject* object) { SetActive(object, false); }
    // False for none.
    static bool activeInHierarchy(const Component* component);
    // Moves local bounds into world space: the centre through the transform, each extent scaled
    // by the absolute world scale on its axis.
    static void LocalBoundsToWorld(const Transform& transform, Bounds& bounds);
};
