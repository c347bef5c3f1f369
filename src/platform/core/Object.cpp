/*
 * Ends an object's life token on destruction and passes Destroy requests to the current engine;
 * without one, a request does nothing.
 */
#include "platform/core/Object.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

Object::~Object() { life->isAlive = false; }

void Object::Destroy(GameObject& object) {
    if (Engine::HasCurrent())
        Engine::Current().MarkForDestroy(object);
}

void Object::Destroy(Component& component) {
    if (Engine::HasCurrent())
        Engine::Current().MarkForDestroy(component);
}
