#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/render/Animation.h"
#include "platform/render/Mesh.h"

class GameObject;

// A skinned renderer as a template holds it: its mesh, the names of its material slots and of
// the bones its vertices name.
struct SkinnedRecord {
    bool enabled = true;
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::string> materials;
    std::vector<std::string> bones;
};

struct RenderNode {
    std::string name;
    bool active = true;
    Vector3 localPosition;
    std::optional<SkinnedRecord> skinned;
    std::optional<std::vector<AnimationClip>> clips; // an animation component with these clips
    std::vector<RenderNode> children;
};

// An object tree of rendered parts (skeletons, figure parts), read from a template's JSON node
// tree: each node {"name", "active", "position", "children", "skinnedMeshRenderer": {"enabled",
// "mesh", "materials", "bones"}, "animation": {"clips": [...]}}. Read once, then copied freely.
class RenderTemplate {
public:
    static constexpr std::size_t MAX_NODES = 4096;
    static constexpr std::size_t MAX_DEPTH = 64;

    // A tree whose shape does not fit, a mesh that fails its check, or a vertex naming a bone the
    // renderer does not list is refused whole.
    static Result<RenderTemplate> Read(const nlohmann::json& root);

    const RenderNode& Root() const { return root; }
    // The switched-on skinned renderers, depth-first.
    std::vector<const SkinnedRecord*> SkinnedRenderers() const;
    // Builds the tree as the last child of parent (a new root when parent is null), with its
    // skinned renderers (materials left empty, bones found by name inside the copy) and
    // animation components.
    GameObject& Instantiate(GameObject* parent) const;

private:
    RenderNode root;
};
