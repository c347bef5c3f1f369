/*
 * Places one rider's marker along the progress bar and colours it by comparing distances with the
 * observed rider. SetRole stores the rider and calls UpdateUI at once, so the marker is right
 * before the next update.
 */
#include "screens/ride/ImageAnchor.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/GameProgress.h"

namespace {

const Color AHEAD_COLOR{1, 0.2f, 0.2f, 1};
const Color BEHIND_COLOR{0.2f, 0.9f, 0.3f, 1};

} // namespace

void ImageAnchor::BindFields(ViewBinder& binder) {
    binder.Bind("graphic", graphic);
    binder.Value("redAnchor", redAnchor);
    binder.Value("greenAnchor", greenAnchor);
}

void ImageAnchor::SetRole(GameRole& rider) {
    gameObject().SetName(rider.gameObject().name());
    role = Ref<GameRole>(&rider);
    UpdateUI();
}

void ImageAnchor::UpdateUI() {
    GameRole* rider = role.Get();
    GameRole* observed = target.Get();
    Image* dot = graphic.Get();
    if (dot)
        dot->SetEnabled(rider && rider != observed);
    if (!rider)
        return;
    GameProgress::PlaceOnBar(gameObject(), GameProgress::Fraction(rider->realDistance));
    // The comparison is strict: riders level with each other, or no observed rider, give green.
    isAhead = observed && observed->realDistance < rider->realDistance;
    if (!dot)
        return;
    const std::shared_ptr<const Sprite>& sprite = isAhead ? redAnchor : greenAnchor;
    dot->SetSprite(sprite);
    // White leaves a sprite's own colours unchanged; without a sprite the tint alone tells ahead
    // from behind.
    dot->SetColor(sprite ? Color::White() : isAhead ? AHEAD_COLOR : BEHIND_COLOR);
}
