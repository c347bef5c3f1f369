#pragma once

#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "screens/ride/HudReadout.h"

class GameObject;
class GameRole;
class Slider;
class Text;
class ViewBinder;
class ViewTemplate;

// The progress bar of the observed rider in the rides with several riders: the distance ridden
// over the ride's distance, and that distance in km; in races a marker per rider (ImageAnchor,
// made from anchorTemplate under the bar) and the observed rider's percent (LabelAnchor).
class GameProgress final : public HudReadout {
public:
    static constexpr float NARROW_ASPECT = 0.65f; // height over width above which the bar narrows
    static constexpr float NARROW_FACTOR = 0.75f;

    Ref<Slider> progress;
    Ref<Text> label;
    std::shared_ptr<const ViewTemplate> anchorTemplate; // its root carries an ImageAnchor

    // "12.35公里" for 12,346 m.
    static std::string Kilometres(double metres);
    // The share of the ride's distance the metres make, within 0..1; 0 without a distance.
    static float Fraction(double metres);
    // Puts a marker at that share of its parent's width, keeping its height.
    static void PlaceOnBar(GameObject& marker, float fraction);
    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Refresh() override { UpdateUI(); }

private:
    void onReady();
    void onAddRole(GameRole& rider);
    void onSelectedRoleChanged(GameRole& rider);
    void UpdateUI();

    Ref<GameRole> target;
};
