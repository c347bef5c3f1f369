/*
 * Draws the ride's route as dots, adds a marker for each added rider, scrolls the content after
 * the observed rider and keeps the wind label. Awake subscribes to the ride's events, and an added
 * rider triggers the route drawing, which also settles the world area if none was given. Dots,
 * markers and scrolling all use that area, so it has to be known before a marker receives its
 * rider. The wind refresh starts with the game-ready event and also follows a change of observed
 * rider.
 */
#include "screens/ride/Minimap.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "platform/anim/PathClip.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GamePath.h"
#include "ride/GameRole.h"
#include "screens/ride/GameUI.h"
#include "screens/ride/MinimapActor.h"
#include "ui/ComponentExtension.h"

Vector2 Minimap::ScrollOf(Vector3 world, const Rect& area, Vector2 mapSize, Vector2 frameSize) {
    // An area without size would mean dividing by zero, so the map stays unscrolled.
    if (area.width <= 0 || area.height <= 0)
        return {};
    // Half of what the map exceeds the frame by is the farthest it can shift before its edge comes
    // into view; a map smaller than the frame gets 0 and does not move.
    const float spareX = std::max(0.0f, (mapSize.x - frameSize.x) / 2);
    const float spareY = std::max(0.0f, (mapSize.y - frameSize.y) / 2);
    // With a map 400 wide, a frame of 200 and an area from x 0 to 100, x 60 gives 200 - 240 = -40,
    // while x 90 gives -160, held at -100. World z drives the vertical axis in the same way.
    return {std::clamp(mapSize.x / 2 - (world.x - area.x) / area.width * mapSize.x, -spareX, spareX),
            std::clamp(mapSize.y / 2 - (world.z - area.y) / area.height * mapSize.y, -spareY, spareY)};
}

std::string Minimap::WindText(float heading, float windDegrees, int level) {
    if (level <= 0)
        return {};
    // The term's sign picks the wording and a zero term gives no label, but the number printed is
    // the wind's level, not the term.
    const int term = AbstractGame::WindTerm(heading, windDegrees, level);
    if (term == 0)
        return {};
    return fmt::format(fmt::runtime(term < 0 ? TAIL_WIND : HEAD_WIND), level);
}

void Minimap::BindFields(ViewBinder& binder) {
    binder.Value("actor", actor);
    binder.Value("routeDot", routeDot);
    binder.Bind("content", content);
    binder.Bind("map", map);
    binder.Bind("go_wind", go_wind);
    binder.Bind("img_wind", img_wind);
    binder.Bind("txt_wind", txt_wind);
    binder.Value("color1", color1);
    binder.Value("color2", color2);
    binder.Value("color3", color3);
    binder.Value("color4", color4);
}

void Minimap::Awake() {
    subscriptions.Add(GameController::onAddRole.Subscribe([this](GameRole& rider) { onAddRole(rider); }));
    subscriptions.Add(
        GameController::onSelectedRoleChanged.Subscribe([this](GameRole& rider) { onSelectedRoleChanged(rider); }));
    subscriptions.Add(GameUI::notifyGameReady.Subscribe([this] { onGameReady(); }));
    ComponentExtension::Deactive(go_wind.Get());
}

void Minimap::OnDestroy() {
    subscriptions.Clear();
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(windTimer);
}

void Minimap::drawRoute() {
    if (isRouteDrawn)
        return;
    GameController* controller = GameController::Instance();
    GamePath* path = controller ? controller->Path() : nullptr;
    const PathClip* clip = path ? path->info.clip.get() : nullptr;
    if (!clip)
        return;
    // Set only once a clip is found, so an earlier call without a path leaves the drawing to be
    // tried again with the next rider.
    isRouteDrawn = true;
    std::vector<Vector3> points;
    // The bound is inclusive: 48 intervals give 49 points, with both the start and the end of the
    // route among them.
    for (int i = 0; i <= ROUTE_DOTS; ++i)
        points.push_back(clip->Sample(clip->Length() * static_cast<float>(i) / ROUTE_DOTS).position);
    if (pathRect.width <= 0 || pathRect.height <= 0) {
        float minX = std::numeric_limits<float>::max(), minZ = minX;
        float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
        for (const Vector3& point : points) {
            minX = std::min(minX, point.x);
            maxX = std::max(maxX, point.x);
            minZ = std::min(minZ, point.z);
            maxZ = std::max(maxZ, point.z);
        }
        // A square area, so the map keeps the route's shape.
        const float side = std::max({maxX - minX, maxZ - minZ, 1.0f}) * (1 + 2 * ROUTE_MARGIN);
        // The square is centred on the route: x from 0 to 100 and z from 0 to 40 give a side of
        // 120, starting at x -10 and z -40. The minimum extent of 1 keeps the side positive even
        // if all points coincide.
        pathRect = {(minX + maxX - side) / 2, (minZ + maxZ - side) / 2, side, side};
    }
    GameObject* drawing = map ? &map->gameObject() : nullptr;
    if (!drawing || !routeDot)
        return;
    const Rect area = RectTransform::Of(*drawing).rect();
    const Vector2 pivot = RectTransform::Of(*drawing).pivot();
    for (const Vector3& point : points) {
        Result<GameObject*> made = ViewInstantiator::Instantiate(*routeDot, drawing);
        if (!made)
            return;
        // The markers use this same projection, which is what keeps riders on the drawn route.
        RectTransform::Of(**made).SetAnchoredPosition(
            MinimapActor::MapPoint(point, pathRect, {area.width, area.height}, pivot));
        ++routeDots;
    }
}

void Minimap::onAddRole(GameRole& rider) {
    // This comes first because it may compute pathRect, which is handed to the marker below.
    drawRoute();
    GameObject* parent = content.Get();
    if (!actor || !parent)
        return;
    Result<GameObject*> made = ViewInstantiator::Instantiate(*actor, parent);
    MinimapActor* marker = made ? (*made)->GetComponent<MinimapActor>() : nullptr;
    if (!marker) {
        Log::Error("the minimap's rider marker cannot be made");
        return;
    }
    marker->gameObject().SetActive(true);
    marker->SetRole(rider, pathRect);
    actors.emplace_back(marker);
}

void Minimap::onGameReady() {
    Timers& timers = Engine::Current().GetTimers();
    // A repeated ready event would otherwise leave two wind timers running.
    timers.Cancel(windTimer);
    UpdateWind();
    windTimer = timers.Every(*this, WIND_EVERY, [this] { UpdateWind(); });
}

void Minimap::onSelectedRoleChanged(GameRole&) { UpdateWind(); }

void Minimap::UpdateWind() {
    GameController* controller = GameController::Instance();
    AbstractGame* mode = controller ? controller->game() : nullptr;
    GameRole* observed = controller ? controller->SelectedRole() : nullptr;
    const std::string text =
        mode && observed ? WindText(observed->Heading(), mode->Wind(), mode->WindLevel()) : std::string();
    ComponentExtension::SetActive(go_wind.Get(), !text.empty());
    if (text.empty())
        return;
    // A non-empty text implies that both mode and observed were found, so they need no further
    // check here.
    const bool isTail = AbstractGame::WindTerm(observed->Heading(), mode->Wind(), mode->WindLevel()) < 0;
    if (Text* label = txt_wind.Get()) {
        label->SetText(text);
        label->SetColor(isTail ? color4 : color3);
    }
    if (Image* icon = img_wind.Get())
        icon->SetColor(isTail ? color2 : color1);
}

void Minimap::LateUpdate() {
    GameController* controller = GameController::Instance();
    GameRole* observed = controller ? controller->SelectedRole() : nullptr;
    GameObject* scrolled = content.Get();
    if (!observed || !scrolled)
        return;
    // The scroll follows the same Eye position that the markers use, measured against this
    // widget's own rectangle as the frame.
    RectTransform& rect = RectTransform::Of(*scrolled);
    const Rect size = rect.rect();
    const Rect frame = RectTransform::Of(gameObject()).rect();
    // The content moves alone: its markers sit relative to it and place themselves.
    const Vector2 scroll = ScrollOf(observed->Eye(), pathRect, {size.width, size.height}, {frame.width, frame.height});
    if (scroll != rect.anchoredPosition())
        rect.SetAnchoredPosition(scroll);
}
