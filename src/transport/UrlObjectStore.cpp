/*
 * Shares downloaded textures and sprites by URL and counts their uses. Adding or loading an object
 * takes one use, releasing it returns one, and the entry leaves the list with its last use. A
 * sprite entry also holds one use of the texture entry under the same URL, so the texture should
 * be added first and outlasts the sprite's entry as long as uses are returned in balance.
 */
#include "transport/UrlObjectStore.h"

#include <algorithm>
#include <type_traits>

#include "platform/log/Log.h"
#include "platform/media/Sprite.h"
#include "platform/media/Texture.h"

void UrlObjectStore::Close() {
    if (UrlObjectStore* store = Instance())
        store->OnRestart();
}

// Type and URL together form the key, so one URL can have a texture entry and a sprite entry side
// by side.
std::shared_ptr<ObjectReference> UrlObjectStore::findObject(const std::string& url, ObjectType type) const {
    for (const std::shared_ptr<ObjectReference>& entry : objectReference) {
        if (entry->type == type && entry->refName == url)
            return entry;
    }
    return nullptr;
}

void UrlObjectStore::removeObject(const std::shared_ptr<ObjectReference>& entry) { std::erase(objectReference, entry); }

// Takes no use, so the pointer is good only while the entry stays in the store.
const ObjectReference* UrlObjectStore::FindObjectReference(const std::string& url, ObjectType type) const {
    return findObject(url, type).get();
}

namespace {

template<typename T>
constexpr ObjectType TYPE_OF = std::is_same_v<T, Texture> ? ObjectType::Texture2D : ObjectType::Sprite;
template<typename T> constexpr const char* KIND_NAME = std::is_same_v<T, Texture> ? "texture" : "sprite";

template<typename T> std::shared_ptr<const T> TakeUse(ObjectReference& entry) {
    entry.Use();
    return std::static_pointer_cast<const T>(entry.refObject);
}

} // namespace

// The first object registered for a URL wins. A later call gets the stored object back with one
// more use and its own argument is ignored, even a null one, so callers must go on with the
// returned pointer.
template<typename T>
std::shared_ptr<const T> UrlObjectStore::add(const std::string& url, std::shared_ptr<const T> object) {
    std::shared_ptr<ObjectReference> entry = findObject(url, TYPE_OF<T>);
    if (!entry) {
        if (!object) {
            Log::Warn("no {} to register for {}", KIND_NAME<T>, url);
            return nullptr;
        }
        // A new entry starts at a count of 0; TakeUse below raises it to 1 for the caller.
        entry = makeEntry(url, std::move(object));
        objectReference.push_back(entry);
    }
    return TakeUse<T>(*entry);
}

template<typename T> std::shared_ptr<const T> UrlObjectStore::load(const std::string& url) {
    std::shared_ptr<ObjectReference> entry = findObject(url, TYPE_OF<T>);
    return entry ? TakeUse<T>(*entry) : nullptr;
}

// Null covers an unknown URL, a refused object and an entry with uses left; only a removed entry
// is returned.
std::shared_ptr<ObjectReference> UrlObjectStore::release(const std::string& url, ObjectType type, const void* object) {
    std::shared_ptr<ObjectReference> entry = findObject(url, type);
    if (!entry || !entry->Unuse(object))
        return nullptr;
    removeObject(entry);
    return entry;
}

std::shared_ptr<ObjectReference> UrlObjectStore::makeEntry(const std::string& url,
                                                           std::shared_ptr<const Texture> texture) {
    return std::make_shared<Texture2DReference>(url, std::move(texture));
}

std::shared_ptr<ObjectReference> UrlObjectStore::makeEntry(const std::string& url,
                                                           std::shared_ptr<const Sprite> sprite) {
    // Runs once per sprite entry, not per sprite use: a texture at count 1 goes to 2 here and
    // stays at 2 however often the sprite is loaded. The downcast is sound because findObject
    // matched the Texture2D type.
    std::shared_ptr<Texture2DReference> texture =
        std::static_pointer_cast<Texture2DReference>(findObject(url, ObjectType::Texture2D));
    if (texture)
        texture->Use();
    else
        Log::Error("Texture Reference Not Found. {}", url);
    return std::make_shared<SpriteReference>(url, std::move(sprite), texture);
}

std::shared_ptr<const Texture> UrlObjectStore::AddTexture2D(const std::string& url,
                                                            std::shared_ptr<const Texture> texture) {
    return add(url, std::move(texture));
}

std::shared_ptr<const Texture> UrlObjectStore::LoadTexture2D(const std::string& url) { return load<Texture>(url); }

void UrlObjectStore::ReleaseTexture2D(const std::string& url, const std::shared_ptr<const Texture>& texture) {
    release(url, ObjectType::Texture2D, texture.get());
}

std::shared_ptr<const Sprite> UrlObjectStore::AddSprite(const std::string& url, std::shared_ptr<const Sprite> sprite) {
    return add(url, std::move(sprite));
}

std::shared_ptr<const Sprite> UrlObjectStore::LoadSprite(const std::string& url) { return load<Sprite>(url); }

void UrlObjectStore::ReleaseSprite(const std::string& url, const std::shared_ptr<const Sprite>& sprite) {
    // The entry has already left the list, and this pointer keeps it alive while its texture link
    // is read below.
    std::shared_ptr<ObjectReference> entry = release(url, ObjectType::Sprite, sprite.get());
    if (!entry)
        return;
    // The sprite's last use also returns its use of the texture.
    if (std::shared_ptr<Texture2DReference> texture = static_cast<SpriteReference&>(*entry).reference.lock())
        ReleaseTexture2D(url, texture->texture());
}
