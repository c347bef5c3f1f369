#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Ease.h"
#include "screens/ride/HudReadout.h"

class GameObject;
class Text;
class ViewBinder;

// The cadence readout of the rides without a course script (free ride, promotion and room
// races), and in team races the box with the load level, whose digits roll up or down.
class CadenceUI final : public HudReadout {
public:
    static constexpr float ROLL_UP_SECONDS = 1;        // the new digit, with an overshoot
    static constexpr float ROLL_UP_OUT_SECONDS = 0.5f; // the old digit leaving downwards
    static constexpr float ROLL_DOWN_SECONDS = 0.6f;
    static constexpr float ROLL_DOWN_START_Y = -294;

    Ref<Text> currentValue;
    Ref<Text> txt_obstacle_show;
    Ref<Text> txt_obstacle_hide;
    Ref<GameObject> go_obstacle;
    Ease tweenType_show = Ease::OutBack;
    Ease tweenType_hide = Ease::Linear;
    float time_show = 0.3f; // seconds
    float time_hide = 0.3f;
    Vector2 vector_show{360, 195};
    Vector2 vector_hide{0, 195};
    int height_txt = 196;
    int position_x_txt = 212;

    void BindFields(ViewBinder& binder);
    // Whether the box stands open (its width is the open width).
    bool IsBoxOpen() const;

protected:
    void Awake() override;
    void Refresh() override;

private:
    void onReady();
    void onFinish();
    void UpdateCadence(int rpm);
    void UpdateObstacle();
    void resizeBox(Vector2 size, float seconds, Ease ease);
    void Swap();

    Subscription finishHeard;
};
