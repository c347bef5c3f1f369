#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/media/Texture.h"

// How baked lighting is read: colour only, or colour with a dominant-direction map.
enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

// One installed lightmap: its colour texture and, in directional mode, its direction texture.
struct LightmapData {
    std::shared_ptr<const Texture> lightmapColor;
    std::shared_ptr<const Texture> lightmapDir;
};

// The baked lighting in force for the scenes now shown: the lightmaps lit objects index into,
// the mode and the light-probe set. The scene flow installs it; lit objects read it.
// Main thread only.
class LightmapSettings {
public:
    static const std::vector<LightmapData>& Lightmaps() { return lightmaps; }
    static LightmapsMode Mode() { return mode; }
    static const std::vector<Vector3>& LightProbes() { return lightProbes; }

    static void Install(std::vector<LightmapData> maps, LightmapsMode lightmapsMode, std::vector<Vector3> probes);
    // No lightmaps, combined-directional, no light probes.
    static void Clear();

private:
    static inline std::vector<LightmapData> lightmaps;
    static inline LightmapsMode mode = LightmapsMode::CombinedDirectional;
    static inline std::vector<Vector3> lightProbes;
};
