/*
 * Keeps the registered controllers and arranges them by depth, one axis at a time, before telling
 * the handlers among them. Run takes them all, ForceRebuild only those at or below one rectangle.
 * Both work on the list from Live, which first drops references to destroyed components.
 */
#include "platform/ui/LayoutPass.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFrame.h"

namespace {

std::vector<Ref<Component>>& Controllers() {
    static std::vector<Ref<Component>> controllers;
    return controllers;
}

int Depth(const GameObject& object) {
    int depth = 0;
    for (const GameObject* node = object.parent(); node; node = node->parent())
        ++depth;
    return depth;
}

void Arrange(std::vector<Component*> controllers) {
    // Parents go first because a group reads its own rectangle, which its parent's group may just
    // have set. The stable sort keeps registration order at equal depth.
    std::stable_sort(controllers.begin(), controllers.end(),
                     [](Component* a, Component* b) { return Depth(a->gameObject()) < Depth(b->gameObject()); });
    // The whole tree finishes its widths before any heights, since a height can depend on a width,
    // as the row count of a flexible grid does.
    for (int axis = 0; axis < 2; ++axis) {
        for (Component* controller : controllers) {
            if (!controller->IsActiveAndEnabled())
                continue;
            // A fitter sizes its object before a group on the same object places the children.
            if (auto* fitter = dynamic_cast<ContentSizeFitter*>(controller))
                fitter->SetLayoutAlongAxis(axis);
        }
        for (Component* controller : controllers) {
            if (!controller->IsActiveAndEnabled())
                continue;
            if (auto* group = dynamic_cast<LayoutGroup*>(controller))
                group->SetLayoutAlongAxis(axis);
        }
    }
    std::vector<Ref<Component>> done;
    for (Component* controller : controllers)
        if (dynamic_cast<ILayoutDoneHandler*>(controller))
            done.emplace_back(controller);
    // A handler may create or destroy objects, so each is looked up again before it hears.
    for (const Ref<Component>& controller : done)
        if (Component* live = controller.Get(); live && live->IsActiveAndEnabled())
            dynamic_cast<ILayoutDoneHandler*>(live)->OnLayoutDone();
}

std::vector<Component*> Live() {
    auto& list = Controllers();
    std::erase_if(list, [](const Ref<Component>& item) { return !item; });
    std::vector<Component*> live;
    // The pass walks this copy, so a controller registered meanwhile does not disturb the loops
    // and is not part of the current pass.
    for (const Ref<Component>& item : list)
        live.push_back(item.Get());
    return live;
}

} // namespace

namespace LayoutPass {

void Register(Component& controller) {
    auto& list = Controllers();
    // Registering twice has no effect, so a controller is not arranged twice in a pass.
    for (const Ref<Component>& item : list)
        if (item.Get() == &controller)
            return;
    list.emplace_back(&controller);
    UiFrame::Ensure();
}

void Unregister(Component& controller) {
    std::erase_if(Controllers(), [&](const Ref<Component>& item) { return !item || item.Get() == &controller; });
}

void Run() { Arrange(Live()); }

void ForceRebuild(RectTransform& root) {
    std::vector<Component*> below;
    for (Component* controller : Live()) {
        GameObject& owner = controller->gameObject();
        // Groups above the root are left out, so its parent's layout is not redone here.
        if (&owner == &root.gameObject() || owner.IsChildOf(root.gameObject()))
            below.push_back(controller);
    }
    Arrange(std::move(below));
}

} // namespace LayoutPass
