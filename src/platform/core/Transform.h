/*
 * Keeps an object's placement relative to its parent and works out world values on each call
 * through the owner's parent chain. Nothing is cached, so a change to any ancestor shows in the
 * next read.
 */
#pragma once

#include "platform/core/Math.h"

class GameObject;

// Position, rotation and scale of a GameObject relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& object) : owner(&object) {}

    Vector3 localPosition = Vector3::Zero();
    Quaternion localRotation = Quaternion::Identity();
    Vector3 localScale = Vector3::One();

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 TransformPoint(Vector3 local) const;

private:
    // Not owned, and dereferenced by the world-space methods, so it must outlive their use.
    GameObject* owner;
};
