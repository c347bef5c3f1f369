/*
 * Holds an on/off value and keeps its mark, its group and its listeners in step with it. A click
 * and both setters end in Set, which stores the value before telling the group, then shows the
 * mark and raises the event. The other toggles have therefore gone off by the time this one
 * reports.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

void Toggle::Awake() { ShowGraphic(); }

void Toggle::OnEnable() {
    if (ToggleGroup* joined = group())
        joined->RegisterToggle(*this);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* joined = group())
        joined->UnregisterToggle(*this);
}

ToggleGroup* Toggle::group() const { return toggleGroup.Get(); }

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group())
        old->UnregisterToggle(*this);
    toggleGroup = Ref<ToggleGroup>(newGroup);
    // A disabled toggle only remembers the group; OnEnable registers it later.
    if (newGroup && IsActiveAndEnabled()) {
        newGroup->RegisterToggle(*this);
        if (value)
            newGroup->NotifyToggleOn(*this);
    }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (value == on)
        return;
    ToggleGroup* joined = group();
    // A group that may not be left empty keeps its last toggle on.
    if (!on && joined && joined->IsActiveAndEnabled() && !joined->allowSwitchOff && !joined->AnyOtherOn(*this))
        return;
    value = on;
    if (on && joined && joined->IsActiveAndEnabled())
        joined->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify)
        onValueChanged.Invoke(value);
}

// A mark on the toggle's own object is left alone, since deactivating it would switch off the
// toggle too.
void Toggle::ShowGraphic() {
    if (Graphic* mark = graphic.Get(); mark && &mark->gameObject() != &gameObject())
        mark->gameObject().SetActive(value);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        SetIsOn(!value);
}
