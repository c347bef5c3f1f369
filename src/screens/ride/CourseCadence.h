#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Tween.h"
#include "screens/ride/HudReadout.h"

class GameObject;
class Text;
class ViewBinder;

// The cadence panel of FTP and course rides: the cadence coloured against the target, the target
// counted to each new value, the mode's load-level term (video courses) and the slope.
class CourseCadence final : public HudReadout {
public:
    static constexpr float PULSE_SECONDS = 0.5f;
    static constexpr int COURSE_TOLERANCE = 10; // rpm either side of the target that still counts as on it

    Ref<Text> currentValue;
    Ref<Text> targetValue;   // always an integer text
    Ref<Text> obstacleValue; // always an integer text
    Ref<Text> slopeValue;
    Ref<GameObject> obstacleObj;

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Refresh() override { UpdateUI(); }

private:
    void onReady();
    void UpdateUI();
    void OnCadenceChanged();
    void OnObstacleChanged();

    int cadence = 0;
    int targetCadence = 0;
    Tween pulse;
    bool isPulseShrinking = false;
};
