/*
 * Shows or hides the two wheel objects: SetEffect records whether the materials are complete,
 * applies them and sets the visibility, and later HDR events switch the wheels only while that
 * record holds.
 */
#include "ride/RoleBone.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "ui/UIViewRoot.h"

bool RoleBone::EffectsWanted() {
    UIViewRoot* root = UIViewRoot::Instance();
    return root && root->HDR() && root->HighQuality();
}

void RoleBone::Awake() {
    hdrHook = UIViewRoot::onHDRChanged.Subscribe([this](bool isOn) { onHDRChanged(isOn); });
}

void RoleBone::OnDestroy() { hdrHook.Release(); }

void RoleBone::SetEffect(const std::vector<std::shared_ptr<const Material>>& effects) {
    // One null entry counts like an empty list: the wheels are hidden and keep the materials they
    // had.
    avaliable = !effects.empty() && std::all_of(effects.begin(), effects.end(), [](const auto& e) { return e; });
    show(EffectsWanted() && avaliable);
    if (!avaliable)
        return;
    for (MeshRenderer* wheel : {qianlun.Get(), houlun.Get()})
        if (wheel)
            wheel->sharedMaterials = effects;
}

void RoleBone::onHDRChanged(bool isOn) {
    if (avaliable)
        show(isOn);
}

void RoleBone::show(bool isShown) {
    for (MeshRenderer* wheel : {qianlun.Get(), houlun.Get()})
        if (wheel && wheel->gameObject().activeSelf() != isShown)
            wheel->gameObject().SetActive(isShown);
}
