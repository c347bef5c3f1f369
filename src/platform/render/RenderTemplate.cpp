/*
 * Reads a JSON node tree into a template and builds object trees from it. Reading goes through
 * ReadNode, which recurses over children and hands renderer parts to ReadSkinned; the first error
 * ends the read. Instantiate works in two passes: Build creates the objects and their animations,
 * then AddRenderers walks the same tree and links bones by name. The second pass depends on the
 * objects having the same child order as the nodes. Copies share the template's meshes instead of
 * duplicating them.
 */
#include "platform/render/RenderTemplate.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/render/JsonVector.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

// A missing key gives an empty list, not an error.
Result<std::vector<std::string>> Names(const nlohmann::json& record, const char* key) {
    std::vector<std::string> names;
    auto found = record.find(key);
    if (found == record.end())
        return names;
    if (!found->is_array())
        return Error::BadData(fmt::format("{} is not a list", key));
    for (const nlohmann::json& item : *found) {
        // Null keeps its place in the list, so the positions of later names do not shift.
        if (item.is_null()) {
            names.emplace_back(); // an empty slot
            continue;
        }
        if (!item.is_string())
            return Error::BadData(fmt::format("{} holds a value that is no name", key));
        names.push_back(item.get<std::string>());
    }
    return names;
}

Result<SkinnedRecord> ReadSkinned(const nlohmann::json& record, const std::string& node) {
    if (!record.is_object())
        return Error::BadData(fmt::format("node {}: skinnedMeshRenderer is no object", node));
    SkinnedRecord part;
    // A flag that is absent or no boolean leaves the renderer enabled.
    if (auto enabled = record.find("enabled"); enabled != record.end() && enabled->is_boolean())
        part.enabled = enabled->get<bool>();
    Result<std::vector<std::string>> materials = Names(record, "materials");
    if (!materials)
        return materials.error();
    part.materials = std::move(*materials);
    Result<std::vector<std::string>> bones = Names(record, "bones");
    if (!bones)
        return bones.error();
    part.bones = std::move(*bones);
    auto mesh = record.find("mesh");
    if (mesh == record.end())
        return Error::BadData(fmt::format("node {}: a skinned renderer without a mesh", node));
    Result<Mesh> read = Mesh::Read(*mesh);
    if (!read)
        return Error::BadData(fmt::format("node {}: {}", node, read.error().message));
    // Mesh::Read has already refused negative bones, so the cast keeps the value. With 3 bones
    // listed, 0 to 2 are valid; with none listed, bone 0 is still accepted.
    for (int bone : read->boneIndices)
        if (static_cast<std::size_t>(bone) >= std::max<std::size_t>(part.bones.size(), 1))
            return Error::BadData(fmt::format("node {}: a vertex names bone {} of {}", node, bone, part.bones.size()));
    part.mesh = std::make_shared<const Mesh>(std::move(*read));
    return part;
}

Result<void> ReadNode(const nlohmann::json& record, RenderNode& node, std::size_t depth, std::size_t& count) {
    if (!record.is_object())
        return Error::BadData("a node is a JSON object");
    // The count is shared by the whole tree, while depth follows one path with the root at 0.
    // Testing both before the children are read bounds the recursion.
    if (++count > RenderTemplate::MAX_NODES || depth > RenderTemplate::MAX_DEPTH)
        return Error::BadData("the tree is too large or too deep");
    if (auto name = record.find("name"); name != record.end() && name->is_string())
        node.name = name->get<std::string>();
    if (auto active = record.find("active"); active != record.end() && active->is_boolean())
        node.active = active->get<bool>();
    if (auto position = record.find("position"); position != record.end()) {
        std::optional<Vector3> read = JsonVector3(*position);
        if (!read)
            return Error::BadData(fmt::format("node {}: position is [x, y, z]", node.name));
        node.localPosition = *read;
    }
    if (auto skinned = record.find("skinnedMeshRenderer"); skinned != record.end()) {
        Result<SkinnedRecord> part = ReadSkinned(*skinned, node.name);
        if (!part)
            return part.error();
        node.skinned = std::move(*part);
    }
    if (auto animation = record.find("animation"); animation != record.end()) {
        auto clips = animation->is_object() ? animation->find("clips") : animation->end();
        // A present animation must be an object with a clips array, otherwise the template is
        // refused.
        if (!animation->is_object() || clips == animation->end() || !clips->is_array())
            return Error::BadData(fmt::format("node {}: animation lists no clips", node.name));
        // Set even for an empty list, so that the copy still gets an animation component.
        node.clips.emplace();
        for (const nlohmann::json& item : *clips) {
            Result<AnimationClip> clip = AnimationClip::Read(item);
            if (!clip)
                return Error::BadData(fmt::format("node {}: {}", node.name, clip.error().message));
            node.clips->push_back(std::move(*clip));
        }
    }
    if (auto children = record.find("children"); children != record.end()) {
        if (!children->is_array())
            return Error::BadData(fmt::format("node {}: children is not a list", node.name));
        for (const nlohmann::json& child : *children) {
            // The child is filled in place. The reference holds during the call because the next
            // sibling is appended only after it returns.
            Result<void> read = ReadNode(child, node.children.emplace_back(), depth + 1, count);
            if (!read)
                return read;
        }
    }
    return {};
}

void CollectRenderers(const RenderNode& node, std::vector<const SkinnedRecord*>& parts) {
    // Only the renderer's own flag counts here, not the node's active flag, and children of a
    // switched-off renderer are still visited. The pointers reach into the node tree and must not
    // outlive it.
    if (node.skinned && node.skinned->enabled)
        parts.push_back(&*node.skinned);
    for (const RenderNode& child : node.children)
        CollectRenderers(child, parts);
}

GameObject& Build(const RenderNode& node, GameObject* parent) {
    GameObject& object = parent ? GameObject::Create(node.name, *parent) : GameObject::Create(node.name);
    object.transform.localPosition = node.localPosition;
    // Children are created in node order, which AddRenderers later uses to pair them by index.
    for (const RenderNode& child : node.children)
        Build(child, &object);
    if (node.clips) {
        Animation& animation = object.AddComponent<Animation>();
        for (const AnimationClip& clip : *node.clips)
            animation.AddClip(clip);
    }
    // Set once the children and the animation are in place; renderers are added later, to an
    // object that already has this state.
    object.SetActive(node.active);
    return object;
}

void FindByName(GameObject& object, const std::string& name, GameObject*& found) {
    // The result doubles as the stop signal, so callers must pass it in as null. The search is
    // depth-first with parents before children, and the first of several equal names wins.
    if (found)
        return;
    if (object.name() == name) {
        found = &object;
        return;
    }
    for (GameObject* child : object.Children())
        FindByName(*child, name, found);
}

void AddRenderers(const RenderNode& node, GameObject& object, GameObject& top) {
    // Runs after the whole tree is built because a bone may sit in a branch that comes later than
    // its renderer.
    if (node.skinned) {
        SkinnedMeshRenderer& renderer = object.AddComponent<SkinnedMeshRenderer>();
        renderer.SetEnabled(node.skinned->enabled);
        renderer.sharedMesh = node.skinned->mesh;
        // Makes one empty slot per material name, so slot i still matches name i in the template.
        renderer.sharedMaterials.resize(node.skinned->materials.size());
        for (const std::string& bone : node.skinned->bones) {
            GameObject* found = nullptr;
            FindByName(top, bone, found);
            // A bone that is not found still takes a slot, since the mesh's vertices refer to
            // bones by position.
            renderer.bones.emplace_back(found);
        }
    }
    // Node i and child i match because Build created the children in this order and nothing was
    // added between the passes.
    for (std::size_t i = 0; i < node.children.size(); ++i)
        AddRenderers(node.children[i], object.GetChild(i), top);
}

} // namespace

Result<RenderTemplate> RenderTemplate::Read(const nlohmann::json& root) {
    RenderTemplate read;
    std::size_t count = 0;
    // One counter starts at 0 here and is passed through the whole recursion, so the node limit
    // covers the tree and not a single branch.
    if (Result<void> valid = ReadNode(root, read.root, 0, count); !valid)
        return valid.error();
    return read;
}

std::vector<const SkinnedRecord*> RenderTemplate::SkinnedRenderers() const {
    std::vector<const SkinnedRecord*> parts;
    CollectRenderers(root, parts);
    return parts;
}

GameObject& RenderTemplate::Instantiate(GameObject* parent) const {
    GameObject& top = Build(root, parent);
    // The new top object is also the root of the bone search, so bones resolve inside this copy
    // and not in the parent's other children.
    AddRenderers(root, top, top);
    return top;
}
