/*
 * Carries a terrain's description as plain data on components. The component that is drawn and the
 * one that collides each hold a shared pointer to constant height field data, so both can use one
 * instance and neither can change it through that pointer, while draw settings belong to a single
 * terrain.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RendererSettings.h"

// Height field of a terrain, shared between its terrain and collider.
struct TerrainData {
    std::string name;
    int heightmapResolution = 0;
    Vector3 size;
};

// How a terrain is drawn. Inert data.
struct TerrainSettings {
    int groupingID = 0;
    bool allowAutoConnect = false;
    bool drawHeightmap = true;
    bool drawInstanced = false;
    float heightmapPixelError = 5;
    float basemapDistance = 1000;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    bool drawTreesAndFoliage = true;
    bool preserveTreePrototypeLayers = false;
    float detailObjectDistance = 80;
    float detailObjectDensity = 1;
    float treeDistance = 5000;
    float treeBillboardDistance = 50;
    float treeCrossFadeLength = 5;
    int treeMaximumFullLODCount = 50;
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    int renderingLayerMask = 1;
};

class Terrain final : public Component {
public:
    // Null until assigned. Nothing here ties it to the collider's pointer, so whoever replaces one
    // has to replace the other to keep them on the same data.
    std::shared_ptr<const TerrainData> terrainData;
    std::shared_ptr<const Material> materialTemplate;
    TerrainSettings settings;
};

class TerrainCollider final : public Component {
public:
    std::shared_ptr<const TerrainData> terrainData;
};
