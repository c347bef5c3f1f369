#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

class MeshRenderer;

// The wheel effects of a skeleton: the front and rear wheel renderers, shown only while effect
// materials are present and HDR with high quality is on. Added by RoleSkin when the skeleton
// template names its wheels.
class RoleBone final : public Component {
public:
    Ref<MeshRenderer> qianlun; // front wheel
    Ref<MeshRenderer> houlun;  // rear wheel
    bool avaliable = true;     // effect materials are present

    void SetEffect(const std::vector<std::shared_ptr<const Material>>& effects);
    // Whether the wheel effects are wanted now: the screen root's HDR and high quality.
    static bool EffectsWanted();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onHDRChanged(bool isOn);
    void show(bool isShown);

    Subscription hdrHook;
};
