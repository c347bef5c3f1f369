/*
 * Replaces the shared lightmaps, mode and light probes together, so clearing leaves nothing of the
 * previous set behind.
 */
#include "ride/LightmapSettings.h"

void LightmapSettings::Install(std::vector<LightmapData> maps, LightmapsMode lightmapsMode,
                               std::vector<Vector3> probes) {
    lightmaps = std::move(maps);
    mode = lightmapsMode;
    lightProbes = std::move(probes);
}

void LightmapSettings::Clear() { Install({}, LightmapsMode::CombinedDirectional, {}); }
