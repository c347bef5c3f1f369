#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

class GameObject;
class GameRole;
class Image;
class MinimapActor;
class Text;
class ViewBinder;
class ViewTemplate;

// The HUD's minimap (made with the HUD template): the route drawn from the ride's path, a marker
// per rider, scrolled so that the observed rider stays in the middle, and the wind label (tail or
// head wind and its level) of the observed rider, refreshed every second from the HUD's ready.
class Minimap final : public Component {
public:
    static constexpr float WIND_EVERY = 1;      // seconds
    static constexpr int ROUTE_DOTS = 48;       // dots that draw the route on the map
    static constexpr float ROUTE_MARGIN = 0.1f; // of the route's extent, around it on the map
    static constexpr const char* TAIL_WIND = "顺风{0}级";
    static constexpr const char* HEAD_WIND = "逆风{0}级";

    std::shared_ptr<const ViewTemplate> actor; // the marker template, its root carries a MinimapActor
    std::shared_ptr<const ViewTemplate> routeDot;
    Ref<GameObject> content;
    Ref<Image> map;
    Ref<GameObject> go_wind;
    Ref<Image> img_wind;
    Ref<Text> txt_wind;
    Color color1{1, 0.6078f, 0.1451f, 1};       // icon, head wind
    Color color2{0.1333f, 0.9686f, 0.7843f, 1}; // icon, tail wind
    Color color3{0.8627f, 0.3451f, 0, 1};       // text, head wind
    Color color4{0, 0.5333f, 0.5020f, 1};       // text, tail wind
    // The world area the map shows (x and z); taken from the route when the template gives none.
    Rect pathRect;

    // The anchored position of the map that keeps the world point in the middle, resting against
    // the map's border near its edges.
    static Vector2 ScrollOf(Vector3 world, const Rect& area, Vector2 mapSize, Vector2 frameSize);
    // The label's text for the observed heading, the wind's direction and level: empty when no
    // wind is felt.
    static std::string WindText(float heading, float windDegrees, int level);

    void BindFields(ViewBinder& binder);
    const std::vector<Ref<MinimapActor>>& Actors() const { return actors; }
    std::size_t RouteDots() const { return routeDots; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void onAddRole(GameRole& rider);
    void onGameReady();
    void onSelectedRoleChanged(GameRole& rider);
    void UpdateWind();
    void drawRoute();

    std::vector<Ref<MinimapActor>> actors;
    std::size_t routeDots = 0;
    bool isRouteDrawn = false;
    TimerId windTimer;
    SubscriptionSet subscriptions;
};
