/*
 * Shows how far the observed rider has come, as a bar and a figure in kilometres. The object hides
 * itself on waking and comes back when the ride is ready, unless the type is FTP or a course; from
 * then on the inherited refresh drives UpdateUI. Riders added in a race get a marker made under
 * the bar, and Fraction and PlaceOnBar hold the arithmetic for places along it.
 */
#include "screens/ride/GameProgress.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/ImageAnchor.h"
#include "ui/UIViewRoot.h"

namespace {

bool HasMarkers(GameType type) { return type == GameType::Grade || IsRoomRace(type); }

} // namespace

std::string GameProgress::Kilometres(double metres) { return fmt::format("{:.2f}公里", metres / 1000); }

// Without a ride, or with a distance of 0, the result is 0 rather than a division by zero. 5,000 m
// of a 20,000 m ride give 0.25, and 20,300 m are clamped to 1.
float GameProgress::Fraction(double metres) {
    AbstractGame* mode = Mode();
    const float distance = mode ? mode->Distance() : 0;
    return distance > 0 ? std::clamp(static_cast<float>(metres / distance), 0.0f, 1.0f) : 0;
}

// In a parent 400 wide a fraction of 0.25 gives x = 100; without a parent rect the marker goes to
// x = 0.
void GameProgress::PlaceOnBar(GameObject& marker, float fraction) {
    RectTransform& rect = RectTransform::Of(marker);
    RectTransform* parent = rect.parentRect();
    const float width = parent ? parent->rect().width : 0;
    rect.SetAnchoredPosition({width * fraction, rect.anchoredPosition().y});
}

void GameProgress::BindFields(ViewBinder& binder) {
    binder.Bind("progress", progress);
    binder.Bind("label", label);
    binder.Value("anchorTemplate", anchorTemplate);
}

void GameProgress::Awake() {
    subscriptions.Add(UIViewRoot::beforeEndGame.Subscribe([this] {
        StopRefresh();
        SetEnabled(false);
    }));
    gameObject().SetActive(false);
    // A 4:3 screen gives 0.75 and is narrowed, a 16:9 screen gives about 0.56 and keeps its width.
    // The width is checked first because it is the divisor.
    if (Screen::width() > 0 &&
        static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) > NARROW_ASPECT) {
        RectTransform& rect = RectTransform::Of(gameObject());
        rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect.rect().width * NARROW_FACTOR);
    }
    subscriptions.Add(GameController::onAddRole.Subscribe([this](GameRole& rider) { onAddRole(rider); }));
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(
        GameController::onSelectedRoleChanged.Subscribe([this](GameRole& rider) { onSelectedRoleChanged(rider); }));
}

void GameProgress::onReady() {
    const GameType type = RideType();
    if (type == GameType::FTP || type == GameType::Course || type == GameType::DiyCourse)
        return;
    gameObject().SetActive(true);
    // A repeated ready must not start a second refresh.
    if (!IsRefreshing())
        StartRefresh();
}

void GameProgress::onSelectedRoleChanged(GameRole& rider) { target = Ref<GameRole>(&rider); }

void GameProgress::onAddRole(GameRole& rider) {
    Slider* bar = progress.Get();
    if (!HasMarkers(RideType()) || !bar || !anchorTemplate)
        return;
    Result<GameObject*> made = ViewInstantiator::Instantiate(*anchorTemplate, &bar->gameObject());
    ImageAnchor* marker = made ? (*made)->GetComponent<ImageAnchor>() : nullptr;
    if (!marker) {
        Log::Error("the progress bar's rider marker cannot be made");
        return;
    }
    marker->gameObject().SetActive(true);
    marker->SetRole(rider);
}

void GameProgress::UpdateUI() {
    GameController* controller = Controller();
    // Until a selection is announced target is empty, and the controller's selected rider stands
    // in.
    GameRole* observed = target ? target.Get() : controller ? controller->SelectedRole() : nullptr;
    if (!controller || !observed)
        return;
    // The bar is visible while the user is the observed rider; watching someone else hides it,
    // though the values below are still written.
    gameObject().SetActive(observed == controller->User());
    if (Slider* bar = progress.Get())
        bar->SetValueWithoutNotify(Fraction(observed->realDistance));
    if (Text* shown = label.Get())
        shown->SetText(Kilometres(observed->realDistance));
}
