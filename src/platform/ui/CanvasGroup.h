#pragma once

#include "platform/core/Component.h"

class GameObject;

// Fades and locks a whole branch of UI objects: its alpha multiplies the alpha of every
// graphic below it, and it can make the branch ignore touches or refuse interaction.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Products and conjunctions over the enabled groups at and above the object.
    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
};
