/*
 * Supplies the placeholder head and switches a row between a medal badge for places 1 to 3 and a
 * plain number. The badge and the number exclude each other, and each call sets both, so a reused
 * row keeps nothing of its earlier place.
 */
#include "screens/social/RankBadge.h"

#include <string>

#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ComponentExtension.h"

namespace RankBadge {

namespace {

// Turns 0 to 255 channels into the 0 to 1 range with full opacity, so 255 becomes 1.
constexpr Color Rgb(float r, float g, float b) { return {r / 255, g / 255, b / 255, 1}; }

} // namespace

std::shared_ptr<const Sprite> DefaultHead() {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    return loader ? loader->FindAsset<Sprite>("Textures/Sprites/LoadUI", "Assets/Textures/Sprites/LoadUI/l_01.png")
                  : nullptr;
}

void ShowPlace(int place, GameObject* badge, Image* icon, Image* backing, Text* number) {
    static constexpr Color BACKINGS[] = {Rgb(255, 207, 61), Rgb(171, 215, 255), Rgb(237, 136, 113)};
    const bool isMedal = place >= 1 && place <= 3;
    ComponentExtension::SetActive(badge, isMedal);
    ComponentExtension::SetActive(number, !isMedal);
    // Returning here keeps place - 1 inside BACKINGS; zero and negative places are written as
    // numbers too.
    if (!isMedal) {
        if (number)
            number->SetText(std::to_string(place));
        return;
    }
    ComponentExtension::SetActive(icon, true);
    ComponentExtension::SetActive(backing, true);
    if (icon) {
        ResourceManager* resources = ResourceManager::Instance();
        // Place 2 asks for "img_ranking2" and takes the second backing colour.
        icon->SetSprite(resources ? resources->FindIcon("img_ranking" + std::to_string(place)) : nullptr);
    }
    if (backing)
        backing->SetColor(BACKINGS[place - 1]);
}

} // namespace RankBadge
