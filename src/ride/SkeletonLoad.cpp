#include "ride/SkeletonLoad.h"

#include <utility>

#include "loading/ResourcesLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ride/RoleSkin.h"

namespace {

constexpr const char* KEYS[] = {RoleSkin::SKELETON_MALE, RoleSkin::SKELETON_FEMALE};

} // namespace

void SkeletonLoad::Start(Component& owner, std::function<void()> ready) {
    Release();
    onReady = std::move(ready);
    ResourcesLoader* loader = ResourcesLoader::Instance();
    for (std::size_t i = 0; i < templates.size(); ++i) {
        if (!loader) {
            onLoaded(i, nullptr);
            continue;
        }
        // This load lives in the owner: while the owner lives, so does it.
        LoadTaskHandle task = loader->LoadAsset<ViewTemplateAsset>(
            KEYS[i], RoleSkin::SkeletonPath(KEYS[i]),
            [this, guard = Ref<Component>(&owner), i](std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle) {
                if (guard)
                    onLoaded(i, std::move(asset));
            },
            false);
        if (task)
            tasks.push_back(std::move(task));
    }
}

void SkeletonLoad::Release() {
    onReady = nullptr;
    ResourcesLoader::UnloadAsset(tasks);
    tasks.clear();
    templates = {};
    answered = 0;
}

void SkeletonLoad::onLoaded(std::size_t index, std::shared_ptr<const ViewTemplateAsset> asset) {
    templates[index] = std::move(asset);
    ++answered;
    if (IsReady() && onReady)
        std::exchange(onReady, nullptr)();
}
