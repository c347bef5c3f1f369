/*
 * Works out the alpha, interaction and raycasts that canvas groups leave to an object, by one
 * shared walk from the object up through its parents. Nothing is cached, so a changed group counts
 * from the next query.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace {

// Visits the enabled groups from the object up, stopping after one that ignores its parents.
template<typename Visit> void ForEachGroup(const GameObject& object, Visit visit) {
    for (const GameObject* node = &object; node; node = node->parent()) {
        // Noted rather than acted on at once, so the other groups on the same object still count.
        bool isStopping = false;
        for (CanvasGroup* group : node->GetComponents<CanvasGroup>()) {
            // A disabled group is passed over entirely, so its ignoreParentGroups does not end the
            // walk either.
            if (!group->enabled())
                continue;
            visit(*group);
            isStopping = isStopping || group->ignoreParentGroups;
        }
        if (isStopping)
            return;
    }
}

} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& group) { alpha *= group.alpha; });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allows = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { allows = allows && group.interactable; });
    return allows;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allows = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { allows = allows && group.blocksRaycasts; });
    return allows;
}
