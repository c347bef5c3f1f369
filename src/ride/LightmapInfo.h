#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/RendererSettings.h"

class MeshRenderer;
class ViewBinder;

// The baked-lighting place of one lit scene object: which installed lightmap it reads and the
// scale and offset of its rectangle in it. Placed by the scene file; applies itself whenever the
// scene flow announces newly installed lightmaps, and points the object's mesh renderer there.
class LightmapInfo final : public Component {
public:
    int lightmapIndex = -1; // -1: not lightmapped
    Vector2 lightmapScale{1, 1};
    Vector2 lightmapOffset{0, 0};

    // Tells every enabled lit object that the lightmaps are in place.
    static void Ready();

    // The lightmap the object shows: its index when that lightmap is installed, else -1.
    int AppliedIndex() const { return appliedIndex; }
    bool IsApplied() const { return isApplied; }
    // Scale then offset, as a renderer holds them.
    Vector4 LightmapScaleOffset() const {
        return {lightmapScale.x, lightmapScale.y, lightmapOffset.x, lightmapOffset.y};
    }

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void onReady();

    static inline Event<> onLightmapsReady;

    Ref<MeshRenderer> render; // the object's mesh renderer, found at creation; may be none
    int appliedIndex = -1;
    bool isApplied = false;
    Subscription readyHook;
};
