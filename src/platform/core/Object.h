#pragma once

#include <memory>
#include <string>

#include "platform/core/BlockPool.h"
#include "platform/core/Ref.h"

class GameObject;
class Component;

// Base of everything in the scene graph: a name and the life token behind Ref<T>.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::shared_ptr<LifeToken>& Life() const { return life; }
    bool IsAlive() const { return life->isAlive; }
    // True once Destroy was asked for, before it takes effect at the end of the frame.
    bool IsDestroying() const { return isDestroying; }

    // Destruction takes effect at the end of the frame.
    static void Destroy(GameObject& object);
    static void Destroy(Component& component);

protected:
    friend class Engine;
    friend class GameObject;

    void MarkDead() { life->isAlive = false; }

    // Pooled: a tree's tokens would otherwise be as many frees again as its objects.
    std::shared_ptr<LifeToken> life = std::allocate_shared<LifeToken>(PoolAllocator<LifeToken>());
    bool isDestroying = false;
};
