#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Toggle;

// Keeps at most one of its toggles on; without allowSwitchOff, also at least one.
class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyOtherOn(const Toggle& toggle) const;
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

private:
    std::vector<Ref<Toggle>> toggles;
};
