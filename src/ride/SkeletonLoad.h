#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "loading/ILoadTask.h"
#include "loading/LoadedAssets.h"

class Component;

// The male and the female skeleton templates of the figures, loaded from their bundles for one
// owner component (a member of it) and held until it releases them or goes.
class SkeletonLoad {
public:
    SkeletonLoad() = default;
    SkeletonLoad(const SkeletonLoad&) = delete;
    SkeletonLoad& operator=(const SkeletonLoad&) = delete;
    ~SkeletonLoad() { Release(); }

    // Starts both loads; ready runs once both answered (at once without bundles in service), and
    // never after the owner is gone. A template that could not be loaded stays null.
    void Start(Component& owner, std::function<void()> ready);
    void Release();

    bool IsReady() const { return answered == templates.size(); }
    const std::shared_ptr<const ViewTemplateAsset>& Male() const { return templates[0]; }
    const std::shared_ptr<const ViewTemplateAsset>& Female() const { return templates[1]; }

private:
    void onLoaded(std::size_t index, std::shared_ptr<const ViewTemplateAsset> asset);

    std::array<std::shared_ptr<const ViewTemplateAsset>, 2> templates; // male, female
    std::size_t answered = 0;
    std::function<void()> onReady;
    std::vector<LoadTaskHandle> tasks;
};
