#pragma once

#include "platform/core/Event.h"
#include "screens/home/CoursePickerUI.h"
#include "ui/GameSet.h"

// The free-ride picker ("LobbyUI" "FreeCycleUI"): the training units and their rides, started
// without a coach; opened from the home screen, which it goes back to.
class FreeCycleUI final : public CoursePickerUI {
public:
    static inline Event<const Configs::UnitConfig&>& onUnitChanged = GameSet::onFreeRideUnit;

    Ref<RectTransform> sv_courseMask;

    UIViewPath defaultPreUI() const override { return UIPath::HomeUI; }
    void BindFields(ViewBinder& binder) override;
    void onStart() override;

protected:
    GameType ListType() const override { return GameType::Training; }
    const char* ReadyText() const override { return START_TEXT; }
    void RaiseUnitChanged(const Configs::UnitConfig& unit) override { onUnitChanged.Raise(unit); }
};
