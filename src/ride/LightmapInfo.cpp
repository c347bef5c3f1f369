#include "ride/LightmapInfo.h"

#include "platform/ui/ViewBinder.h"
#include "ride/LightmapSettings.h"

void LightmapInfo::Ready() { onLightmapsReady.Raise(); }

void LightmapInfo::BindFields(ViewBinder& binder) {
    binder.Value("lightmapIndex", lightmapIndex);
    binder.Value("lightmapScale", lightmapScale);
    binder.Value("lightmapOffset", lightmapOffset);
}

void LightmapInfo::OnEnable() {
    readyHook = onLightmapsReady.Subscribe([this] { onReady(); });
}

void LightmapInfo::OnDisable() { readyHook.Release(); }

void LightmapInfo::onReady() {
    const auto count = static_cast<int>(LightmapSettings::Lightmaps().size());
    appliedIndex = lightmapIndex >= 0 && lightmapIndex < count ? lightmapIndex : -1;
    isApplied = true;
}
