#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Tween.h"

class ContentSizeFitter;
class RectTransform;
class Text;
class ViewBinder;

// One flying comment label of a lane: it enters beyond the lane's right end and crosses it to the
// left. Made from the lane's label template and pooled by its Trajectory; never destroyed in flight.
class BulletItem final : public Component {
public:
    static constexpr float BACKGROUND_PADDING = 60;
    static constexpr float MAX_START_DELAY = 0.3f; // seconds
    static constexpr float MAX_EXTRA_TRAVEL = 0.3f;
    static constexpr float PARKED = 99999;

    Ref<Text> txt_comment;
    Ref<RectTransform> rect_bg;
    Ref<ContentSizeFitter> csf_fitter;

    // Starts the flight over travel seconds (plus a little) across a lane of that width; landed
    // runs at the left end. An empty text starts nothing.
    void Init(const std::string& text, float travel, float laneWidth, std::function<void()> landed);
    void Pause();
    void Resume();
    void Park();

    bool isFlying() const { return hasFlight; }
    bool isPaused() const { return paused; }
    float flightSeconds() const { return flightTime; }
    void BindFields(ViewBinder& binder);

protected:
    void OnDestroy() override;

private:
    void startTween(float from, float seconds, float delay);
    void onLanded();
    void place(float x);

    Tween descr;
    std::function<void()> onLand;
    float startX = 0;
    float endX = 0;
    float flightTime = 0; // seconds of the whole flight, without the start delay
    float progress = 0;   // 0..1 of the way from startX to endX
    bool hasFlight = false;
    bool paused = false;
};
