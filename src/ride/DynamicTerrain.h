#pragma once

#include <memory>
#include <string>

#include "platform/render/Terrain.h"
#include "ride/DynamicBasic.h"

// A streamed terrain: while the observed rider is near, its terrain data (a record in a bundle)
// and material template are loaded into its terrain and collider with the terrain settings.
class DynamicTerrain final : public DynamicBasic {
public:
    struct TerrainAsset {
        StreamedAsset<RecordAsset> asset;
        std::string terrainName;
        const std::string& ToString() const { return terrainName; }
    };

    TerrainAsset terrain;
    MaterialAsset material;
    TerrainSettings settings;

    void Apply() override;
    void Clear() override;

    // A terrain record: {"name", "heightmapResolution", "size": [x, y, z]}.
    static Result<TerrainData> ReadTerrain(std::string_view text);

protected:
    Result<void> ReadKind(const nlohmann::json& record) override;

private:
    void onTerrain(std::shared_ptr<const TerrainData> data);
    void onMaterial(std::shared_ptr<const Material> template_);
};
