/*
 * Keeps the list of a group's toggles and switches the others off when one goes on. A toggle calls
 * NotifyToggleOn once its own value is on, and asks AnyOtherOn before going off. The switching
 * goes back through the toggles' setters, which obey allowSwitchOff, so that flag is raised for
 * the time of the change and then restored.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Drops entries whose toggle is gone; a toggle already listed is not added twice.
    std::erase_if(toggles, [](const Ref<Toggle>& item) { return !item; });
    for (const Ref<Toggle>& item : toggles)
        if (item.Get() == &toggle)
            return;
    toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles, [&](const Ref<Toggle>& item) { return !item || item.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Works on a copy, because listeners run inside the loop and may register or unregister
    // toggles.
    std::vector<Ref<Toggle>> members = toggles;
    for (const Ref<Toggle>& item : members) {
        Toggle* other = item.Get();
        if (!other || other == &toggle || !other->isOn())
            continue;
        bool allowed = allowSwitchOff;
        allowSwitchOff = true; // The toggle turning on stays on, so the group is never empty.
        if (notify)
            other->SetIsOn(false);
        else
            other->SetIsOnWithoutNotify(false);
        allowSwitchOff = allowed;
    }
}

bool ToggleGroup::AnyOtherOn(const Toggle& toggle) const {
    return std::any_of(toggles.begin(), toggles.end(),
                       [&](const Ref<Toggle>& item) { return item && item.Get() != &toggle && item->isOn(); });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles.begin(), toggles.end(), [](const Ref<Toggle>& item) { return item && item->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& item : toggles)
        if (Toggle* toggle = item.Get(); toggle && toggle->isOn())
            on.push_back(toggle);
    return on;
}

// Raising the flag lets even the last toggle go off; each one that was on raises its event.
void ToggleGroup::SetAllTogglesOff() {
    bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    std::vector<Ref<Toggle>> members = toggles;
    for (const Ref<Toggle>& item : members)
        if (Toggle* toggle = item.Get())
            toggle->SetIsOn(false);
    allowSwitchOff = allowed;
}
