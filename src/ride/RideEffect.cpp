/*
 * Makes scene objects from effect templates in two steps: Instantiate() finds the loaded template
 * by name, and InstantiateTemplate() turns it into a view and builds that under the parent. Each
 * failure is logged with the caller's name and comes back as null, so callers must check the
 * result.
 */
#include "ride/RideEffect.h"

#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/ViewInstantiator.h"
#include "ui/ViewTemplateCache.h"

namespace RideEffect {

GameObject* Instantiate(const char* caller, const char* name, GameObject& parent) {
    ResourceManager* resources = ResourceManager::Instance();
    ResourceManager::Template asset = resources ? resources->LoadEffect(name) : nullptr;
    if (!asset) {
        Log::Warn("{}: the effect {} is not loaded", caller, name);
        return nullptr;
    }
    return InstantiateTemplate(caller, asset, name, parent);
}

GameObject* InstantiateTemplate(const char* caller, const std::shared_ptr<const ViewTemplateAsset>& asset,
                                const std::string& name, GameObject& parent) {
    Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplateCache::Get(asset, name);
    // An error from the cache is carried over into the second result, so one check below reports a
    // failure of either step.
    Result<GameObject*> made =
        view ? ViewInstantiator::Instantiate(**view, &parent) : Result<GameObject*>(view.error());
    if (!made) {
        Log::Error("{}: {}", caller, made.error().message);
        return nullptr;
    }
    return *made;
}

} // namespace RideEffect
