#include "transport/UrlObjectStore.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/media/Sprite.h"
#include "platform/media/Texture.h"

void UrlObjectStore::Close() {
    if (UrlObjectStore* store = Instance())
        store->OnRestart();
}

std::shared_ptr<ObjectReference> UrlObjectStore::findObject(const std::string& url, ObjectType type) const {
    for (const std::shared_ptr<ObjectReference>& entry : objectReference) {
        if (entry->type == type && entry->refName == url)
            return entry;
    }
    return nullptr;
}

void UrlObjectStore::removeObject(const std::shared_ptr<ObjectReference>& entry) { std::erase(objectReference, entry); }

const ObjectReference* UrlObjectStore::FindObjectReference(const std::string& url, ObjectType type) const {
    return findObject(url, type).get();
}

std::shared_ptr<const Texture> UrlObjectStore::AddTexture2D(const std::string& url,
                                                            std::shared_ptr<const Texture> texture) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Texture2D);
    if (!entry) {
        if (!texture) {
            Log::Warn("no texture to register for {}", url);
            return nullptr;
        }
        entry = std::make_shared<Texture2DReference>(url, std::move(texture));
        objectReference.push_back(entry);
    }
    entry->Use();
    return static_cast<Texture2DReference&>(*entry).texture();
}

std::shared_ptr<const Texture> UrlObjectStore::LoadTexture2D(const std::string& url) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Texture2D);
    if (!entry)
        return nullptr;
    entry->Use();
    return static_cast<Texture2DReference&>(*entry).texture();
}

void UrlObjectStore::ReleaseTexture2D(const std::string& url, const std::shared_ptr<const Texture>& texture) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Texture2D);
    if (entry && entry->Unuse(texture.get()))
        removeObject(entry);
}

std::shared_ptr<const Sprite> UrlObjectStore::AddSprite(const std::string& url, std::shared_ptr<const Sprite> sprite) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Sprite);
    if (!entry) {
        if (!sprite) {
            Log::Warn("no sprite to register for {}", url);
            return nullptr;
        }
        std::shared_ptr<Texture2DReference> texture =
            std::static_pointer_cast<Texture2DReference>(findObject(url, ObjectType::Texture2D));
        if (texture)
            texture->Use();
        else
            Log::Error("Texture Reference Not Found. {}", url);
        entry = std::make_shared<SpriteReference>(url, std::move(sprite), texture);
        objectReference.push_back(entry);
    }
    entry->Use();
    return static_cast<SpriteReference&>(*entry).sprite();
}

std::shared_ptr<const Sprite> UrlObjectStore::LoadSprite(const std::string& url) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Sprite);
    if (!entry)
        return nullptr;
    entry->Use();
    return static_cast<SpriteReference&>(*entry).sprite();
}

void UrlObjectStore::ReleaseSprite(const std::string& url, const std::shared_ptr<const Sprite>& sprite) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Sprite);
    if (!entry || !entry->Unuse(sprite.get()))
        return;
    std::shared_ptr<Texture2DReference> texture = static_cast<SpriteReference&>(*entry).reference.lock();
    removeObject(entry);
    if (texture)
        ReleaseTexture2D(url, texture->texture());
}
