#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/Sprite.h"
#include "platform/media/Texture.h"

enum class ObjectType { None = 0, Texture2D = 1, Sprite = 2 };

// One entry of the loader's URL store: a texture or sprite made from a downloaded image,
// use-counted under its URL. Owned by UrlObjectStore; main thread only.
class ObjectReference {
public:
    virtual ~ObjectReference() = default;

    std::string refName; // the URL
    ObjectType type = ObjectType::None;
    std::int32_t refCount = 0;
    std::shared_ptr<const void> refObject; // dropped with the entry

    // Takes one use.
    void Use() { ++refCount; }
    // Returns one use of this entry's object. A null object changes nothing; another object
    // is logged and refused. True when that was the last use.
    bool Unuse(const void* object);

protected:
    ObjectReference(std::string url, ObjectType kind, std::shared_ptr<const void> object)
        : refName(std::move(url)), type(kind), refObject(std::move(object)) {}
};

class Texture2DReference final : public ObjectReference {
public:
    Texture2DReference(std::string url, std::shared_ptr<const Texture> texture)
        : ObjectReference(std::move(url), ObjectType::Texture2D, std::move(texture)) {}

    std::shared_ptr<const Texture> texture() const { return std::static_pointer_cast<const Texture>(refObject); }
};

class SpriteReference final : public ObjectReference {
public:
    SpriteReference(std::string url, std::shared_ptr<const Sprite> sprite, std::weak_ptr<Texture2DReference> from)
        : ObjectReference(std::move(url), ObjectType::Sprite, std::move(sprite)), reference(std::move(from)) {}

    std::shared_ptr<const Sprite> sprite() const { return std::static_pointer_cast<const Sprite>(refObject); }

    // The texture entry the sprite holds one use of; empty when it was not in the store.
    std::weak_ptr<Texture2DReference> reference;
};
