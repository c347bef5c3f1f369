/*
 * Turns pointer input on the touch area into two effects: a click that ends no drag goes out on
 * the message bus, and each drag step rotates the object that Avatar looks up anew, so no pointer
 * to it is kept between events.
 */
#include "screens/home/RoleExhibition.h"

#include "base/Message.h"
#include "base/MessageManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/HomeRole.h"

void RoleExhibition::BindFields(ViewBinder& binder) { binder.Value("speed", speed); }

void RoleExhibition::OnPointerClick(PointerEventData& data) {
    if (data.isDragging)
        return; // the end of a turn is no tap
    if (MessageManager* bus = MessageManager::Instance())
        bus->SendMessage(Message::HOMEROLECLICK);
}

void RoleExhibition::OnDrag(PointerEventData& data) {
    GameObject* avatar = Avatar();
    if (!avatar)
        return;
    // The vertical angle alone changes: at speed 0.3, a delta of 100 to the right takes 30 degrees
    // off it.
    const Vector3 angles = avatar->transform.localRotation.EulerAngles();
    avatar->transform.localRotation = Quaternion::Euler({angles.x, angles.y - data.delta.x * speed, angles.z});
}

GameObject* RoleExhibition::Avatar() {
    GameObject* found = GameObject::Find("HomeRole");
    HomeRole* home = found ? found->GetComponent<HomeRole>() : nullptr;
    if (!home)
        return nullptr;
    return home->roleParent ? home->roleParent.Get() : &home->gameObject();
}
