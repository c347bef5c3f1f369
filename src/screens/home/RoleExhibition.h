#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"

class GameObject;
class ViewBinder;

// The touch area over the home avatar: a tap asks the figures for an idle variant ("HomeRoleClick"
// on the bus) and a horizontal drag turns the avatar about its vertical axis. It sits on a
// transparent image of the home screen, since pointers reach only screen widgets, and turns the
// home scene's avatar object.
class RoleExhibition final : public Component,
                             public IPointerClickHandler,
                             public IBeginDragHandler,
                             public IDragHandler {
public:
    float speed = 0.3f; // degrees per unit of horizontal pointer movement

    void BindFields(ViewBinder& binder);
    void OnPointerClick(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& data) override;

    // The object the drag turns: the home avatar's figure parent, none outside the home scene.
    static GameObject* Avatar();
};
