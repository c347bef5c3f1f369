#pragma once

#include "platform/core/Ref.h"
#include "screens/ride/HudReadout.h"

class GameObject;
class Text;
class ViewBinder;

// The cadence readout of the rides without a course script (free ride, promotion and room
// races), and in team races the box with the load level.
class CadenceUI final : public HudReadout {
public:
    Ref<Text> currentValue;
    Ref<Text> txt_obstacle_show;
    Ref<Text> txt_obstacle_hide;
    Ref<GameObject> go_obstacle;

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Refresh() override;

private:
    void onReady();
    void UpdateCadence(int rpm);
    void UpdateObstacle();
};
