#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/RendererSettings.h"
#include "ride/DynamicBasic.h"

// A streamed mesh object: while the observed rider is near, its mesh (one of the meshes of a
// mesh record in a bundle) and materials are loaded and shown with the renderer settings.
class DynamicObject final : public DynamicBasic {
public:
    struct MeshAsset {
        StreamedAsset<RecordAsset> asset;
        std::string meshName;
        int instanceId = 0; // which mesh of the record
        std::shared_ptr<const Mesh> builtinMesh;

        const std::string& ToString() const { return meshName; }
        // The completion gets the mesh, or none when the record lacks it or is unusable.
        void LoadMeshAsync(std::function<void(std::shared_ptr<const Mesh>)> completion);
        void UnloadMesh() { asset.Unload(); }
    };

    MeshAsset sharedMesh;
    std::vector<MaterialAsset> sharedMaterials;
    RendererSettings settings;

    void Apply() override;
    void Clear() override;

    // A mesh record: {"meshes": [mesh, ...]}, meshes in the order instanceId counts them.
    static Result<std::vector<std::shared_ptr<const Mesh>>> ReadMeshes(std::string_view text);

protected:
    Result<void> ReadKind(const nlohmann::json& record) override;

private:
    void onMaterial(std::size_t index, std::shared_ptr<const Material> material);
    void onMesh(std::shared_ptr<const Mesh> mesh);

    std::vector<std::shared_ptr<const Material>> slots;
};
