/*
 * Reads, checks and merges triangle meshes. Read converts the JSON lists and then runs Validate on
 * the finished mesh, so indices are checked against the final vertex count. MergeMeshes joins
 * several meshes into one by shifting their vertex and bone indices, and relies on its pieces
 * having passed that check.
 */
#include "platform/render/Mesh.h"

#include <fmt/format.h>

#include "platform/render/JsonVector.h"
std::size_t Mesh::IndexCount() const {
    std::size_t count = 0;
    for (const std::vector<int>& indices : subMeshes)
        count += indices.size();
    return count;
}

Result<void> Mesh::Validate() const {
    if (vertices.size() > MAX_VERTICES)
        return Error::BadData(
            fmt::format("mesh {} has {} vertices, more than {}", name, vertices.size(), MAX_VERTICES));
    // An empty bone list is allowed; MergeMeshes reads it as bone 0 for each vertex.
    if (!boneIndices.empty() && boneIndices.size() != vertices.size())
        return Error::BadData(
            fmt::format("mesh {} has {} bone indices for {} vertices", name, boneIndices.size(), vertices.size()));
    for (int bone : boneIndices)
        if (bone < 0)
            return Error::BadData(fmt::format("mesh {} names bone {}", name, bone));
    // Signed and wide, so it compares directly with the int indices. With 4 vertices the valid
    // indices are 0 to 3.
    const auto count = static_cast<long long>(vertices.size());
    for (std::size_t sub = 0; sub < subMeshes.size(); ++sub) {
        // Three indices make a triangle: 6 are two triangles, 7 are refused, and an empty list
        // passes.
        if (subMeshes[sub].size() % 3 != 0)
            return Error::BadData(fmt::format("mesh {} sub-mesh {} holds no whole triangles", name, sub));
        for (int index : subMeshes[sub])
            if (index < 0 || index >= count)
                return Error::BadData(
                    fmt::format("mesh {} sub-mesh {} names vertex {} of {}", name, sub, index, count));
    }
    return {};
}

namespace {

Result<std::vector<int>> Integers(const nlohmann::json& list, const char* what) {
    if (!list.is_array())
        return Error::BadData(fmt::format("{} is not a list", what));
    std::vector<int> values;
    values.reserve(list.size());
    for (const nlohmann::json& item : list) {
        if (!item.is_number_integer())
            return Error::BadData(fmt::format("{} holds a value that is no whole number", what));
        // The range is checked on the wide value before narrowing, so 3000000000 is refused
        // instead of wrapping in an int.
        const auto value = item.get<long long>();
        if (value < -1'000'000'000 || value > 1'000'000'000)
            return Error::BadData(fmt::format("{} holds {}", what, value));
        values.push_back(static_cast<int>(value));
    }
    return values;
}

} // namespace

Result<Mesh> Mesh::Read(const nlohmann::json& record) {
    if (!record.is_object())
        return Error::BadData("a mesh is a JSON object");
    Mesh mesh;
    if (auto name = record.find("name"); name != record.end() && name->is_string())
        mesh.name = name->get<std::string>();
    if (auto vertices = record.find("vertices"); vertices != record.end()) {
        // The size is tested before the loop so that an oversized list is refused without
        // converting its vertices.
        if (!vertices->is_array() || vertices->size() > MAX_VERTICES)
            return Error::BadData(fmt::format("mesh {}: vertices is no list of at most {}", mesh.name, MAX_VERTICES));
        for (const nlohmann::json& vertex : *vertices) {
            std::optional<Vector3> position = JsonVector3(vertex);
            if (!position)
                return Error::BadData(fmt::format("mesh {}: a vertex is a position [x, y, z]", mesh.name));
            mesh.vertices.push_back(*position);
        }
    }
    if (auto bones = record.find("boneIndices"); bones != record.end()) {
        Result<std::vector<int>> indices = Integers(*bones, "boneIndices");
        if (!indices)
            return indices.error();
        mesh.boneIndices = std::move(*indices);
    }
    if (auto subMeshes = record.find("subMeshes"); subMeshes != record.end()) {
        if (!subMeshes->is_array())
            return Error::BadData(fmt::format("mesh {}: subMeshes is not a list", mesh.name));
        for (const nlohmann::json& list : *subMeshes) {
            Result<std::vector<int>> indices = Integers(list, "a sub-mesh");
            if (!indices)
                return indices.error();
            mesh.subMeshes.push_back(std::move(*indices));
        }
    }
    // Runs last because sub-mesh indices can be judged only once the vertices are in. A record
    // without vertices passes if its lists name none.
    if (Result<void> valid = mesh.Validate(); !valid)
        return valid.error();
    return mesh;
}

Mesh MergeMeshes(std::span<const MeshPiece> pieces, std::string name) {
    Mesh merged;
    merged.name = std::move(name);
    std::size_t vertexCount = 0;
    // Counts first so that the vertex and bone lists are allocated once. A piece without a mesh
    // adds nothing.
    for (const MeshPiece& piece : pieces)
        vertexCount += piece.mesh ? piece.mesh->vertices.size() : 0;
    merged.vertices.reserve(vertexCount);
    merged.boneIndices.reserve(vertexCount);
    merged.subMeshes.reserve(pieces.size());
    for (const MeshPiece& piece : pieces) {
        // Added before the null test so that sub-mesh i still belongs to piece i; a null piece
        // leaves an empty sub-mesh.
        std::vector<int>& indices = merged.subMeshes.emplace_back();
        if (!piece.mesh)
            continue;
        const Mesh& mesh = *piece.mesh;
        // Must be taken before this piece's vertices are appended, as it is the number its first
        // vertex gets. After a piece of 4 vertices, index 2 of the next becomes 6.
        const auto base = static_cast<int>(merged.vertices.size());
        merged.vertices.insert(merged.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        // The merged mesh gets one bone index per vertex even where the piece has none. With
        // boneOffset 10, bone 3 becomes 13, and a piece without a bone list uses 10 throughout.
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
            merged.boneIndices.push_back(piece.boneOffset + (mesh.boneIndices.empty() ? 0 : mesh.boneIndices[v]));
        indices.reserve(mesh.IndexCount());
        // The piece's own sub-meshes are flattened into one list, in order.
        for (const std::vector<int>& sub : mesh.subMeshes)
            for (int index : sub)
                indices.push_back(base + index);
    }
    return merged;
}
