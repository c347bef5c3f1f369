#pragma once

#include "platform/core/Ref.h"
#include "screens/ride/HudReadout.h"

class Text;
class ViewBinder;

// The ride's riding points, refreshed once a second from ready until the HUD goes.
class RidingPointLabel final : public HudReadout {
public:
    Ref<Text> point;

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Refresh() override;
};
