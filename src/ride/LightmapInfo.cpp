/*
 * Raising the static ready event makes each enabled object check its index against the installed
 * lightmaps and write the outcome to its mesh renderer, so the maps must be installed before Ready
 * is called.
 */
#include "ride/LightmapInfo.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ViewBinder.h"
#include "ride/LightmapSettings.h"

void LightmapInfo::Ready() { onLightmapsReady.Raise(); }

void LightmapInfo::BindFields(ViewBinder& binder) {
    binder.Value("lightmapIndex", lightmapIndex);
    binder.Value("lightmapScale", lightmapScale);
    binder.Value("lightmapOffset", lightmapOffset);
}

void LightmapInfo::Awake() { render = Ref<MeshRenderer>(gameObject().GetComponent<MeshRenderer>()); }

void LightmapInfo::OnEnable() {
    readyHook = onLightmapsReady.Subscribe([this] { onReady(); });
}

void LightmapInfo::OnDisable() { readyHook.Release(); }

void LightmapInfo::onReady() {
    const auto count = static_cast<int>(LightmapSettings::Lightmaps().size());
    // With 2 lightmaps installed, index 1 stays 1 while 2 becomes -1, so the renderer gets no
    // index past the list.
    appliedIndex = lightmapIndex >= 0 && lightmapIndex < count ? lightmapIndex : -1;
    isApplied = true;
    if (MeshRenderer* renderer = render.Get()) {
        renderer->settings.lightmapIndex = appliedIndex;
        renderer->settings.lightmapScaleOffset = LightmapScaleOffset();
    }
}
