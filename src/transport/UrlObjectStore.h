#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Singleton.h"
#include "transport/ObjectReference.h"

struct Sprite;
struct Texture;

// The store of pictures downloaded by URL: textures and the sprites made from them, each
// use-counted under its URL. The bundle loader opens it and empties it when it goes; the HTTP
// client shares through it. Main thread only.
class UrlObjectStore final : public Singleton<UrlObjectStore> {
public:
    // Every Add and Load takes one use of the entry; every Release returns one.
    // Registers the texture unless the URL has one already; answers the registered texture.
    std::shared_ptr<const Texture> AddTexture2D(const std::string& url, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> LoadTexture2D(const std::string& url); // null, and no use, without an entry
    void ReleaseTexture2D(const std::string& url, const std::shared_ptr<const Texture>& texture);
    // Registers the sprite (taking one use of the URL's texture) unless the URL has one already.
    std::shared_ptr<const Sprite> AddSprite(const std::string& url, std::shared_ptr<const Sprite> sprite);
    std::shared_ptr<const Sprite> LoadSprite(const std::string& url);
    // The last use drops the sprite and returns its use of the texture.
    void ReleaseSprite(const std::string& url, const std::shared_ptr<const Sprite>& sprite);
    const ObjectReference* FindObjectReference(const std::string& url, ObjectType type) const;

    // Forgets the store with every entry; the next Initialize makes an empty one.
    static void Close();

private:
    // One arm for textures and sprites alike; makeEntry says how each kind's entry is made.
    template<typename T> std::shared_ptr<const T> add(const std::string& url, std::shared_ptr<const T> object);
    template<typename T> std::shared_ptr<const T> load(const std::string& url);
    // Returns one use; answers the entry once that was its last use and it has left the store.
    std::shared_ptr<ObjectReference> release(const std::string& url, ObjectType type, const void* object);
    std::shared_ptr<ObjectReference> makeEntry(const std::string& url, std::shared_ptr<const Texture> texture);
    std::shared_ptr<ObjectReference> makeEntry(const std::string& url, std::shared_ptr<const Sprite> sprite);
    std::shared_ptr<ObjectReference> findObject(const std::string& url, ObjectType type) const;
    void removeObject(const std::shared_ptr<ObjectReference>& entry);

    std::vector<std::shared_ptr<ObjectReference>> objectReference; // in insertion order
};
