#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

// Triangle geometry: vertices, each with the index of the bone that moves it, and one triangle
// index list per sub-mesh. Immutable once read or merged; shared by renderers.
struct Mesh {
    static constexpr std::size_t MAX_VERTICES = 1 << 20;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> boneIndices; // one per vertex into the renderer's bone list, or empty
    std::vector<std::vector<int>> subMeshes;

    std::size_t IndexCount() const;

    // Every index names a vertex, every list holds whole triangles, bone indices are one per
    // vertex and not negative.
    [[nodiscard]] Result<void> Validate() const;

    // {"name", "vertices": [[x, y, z]...], "boneIndices": [...], "subMeshes": [[i, j, k, ...]...]};
    // a shape or index that does not fit is refused.
    static Result<Mesh> Read(const nlohmann::json& record);
};

// One piece of a merge: a whole mesh whose triangles become one sub-mesh, and where its bones
// start in the merged renderer's bone list.
struct MeshPiece {
    std::shared_ptr<const Mesh> mesh;
    int boneOffset = 0;
};

// The pieces, in order, each as its own sub-mesh; vertices are taken as they are. Pieces are
// valid meshes (Validate).
Mesh MergeMeshes(std::span<const MeshPiece> pieces, std::string name);
