#pragma once

#include "platform/core/Ref.h"
#include "screens/ride/HudReadout.h"

class Text;
class ViewBinder;

// The HUD's body panel: the load level the bike reports, speed, calories and, while the bike
// reports one, the heart rate.
class BodyInfo final : public HudReadout {
public:
    Ref<Text> obstacle;
    Ref<Text> speed;
    Ref<Text> cal;
    Ref<Text> beep; // its parent object is the heart-rate row

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Refresh() override;

private:
    void onWarm();
};
