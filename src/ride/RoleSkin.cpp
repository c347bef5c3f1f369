#include "ride/RoleSkin.h"

#include <algorithm>

#include "loading/ResourcesLoader.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/Animation.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTemplate.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "ride/HomeRoleAnimation.h"
#include "ride/RoleBone.h"
#include "ride/RoleResource.h"

namespace {

void DepthFirst(GameObject& object, std::vector<GameObject*>& into) {
    into.push_back(&object);
    for (GameObject* child : object.Children())
        DepthFirst(*child, into);
}

std::shared_ptr<const RenderTemplate> StandInOf(const nlohmann::json& root) {
    auto children = root.find("children");
    if (children == root.end() || !children->is_array())
        return nullptr;
    for (const nlohmann::json& child : *children) {
        auto name = child.is_object() ? child.find("name") : child.end();
        if (name == child.end() || *name != RoleSkin::STAND_IN)
            continue;
        Result<RenderTemplate> read = RenderTemplate::Read(child);
        if (!read)
            return nullptr;
        return std::make_shared<const RenderTemplate>(std::move(*read));
    }
    return nullptr;
}

} // namespace

std::size_t RoleSkin::HeldTaskCount() const {
    return static_cast<std::size_t>(std::count_if(tasks.begin(), tasks.end(), [](const auto& t) { return t; }));
}

void RoleSkin::SetBone(bool isMale) {
    const std::shared_ptr<const ViewTemplateAsset>& chosen = isMale ? bone_male : bone_female;
    if (GameObject* old = skeleton.Get()) {
        if (RoleAnimation* current = anim.Get(); current && &current->gameObject() == old)
            anim.Reset();
        // Destruction takes effect at the end of the frame; until then the old one is off and unnamed.
        old->SetActive(false);
        old->SetName(std::string());
        Object::Destroy(*old);
    }
    standIn.reset();

    GameObject* bone = nullptr;
    if (chosen) {
        const nlohmann::json root = chosen->Root();
        Result<RenderTemplate> read = RenderTemplate::Read(root);
        if (read) {
            bone = &read->Instantiate(&gameObject());
            bone->SetName(chosen->name);
            standIn = StandInOf(root);
            addRoleBone(*bone, root);
        } else {
            Log::Warn("{}: skeleton {} is unusable: {}", Path(), chosen->path, read.error().message);
        }
    }
    if (!bone)
        bone = &GameObject::Create(EMPTY_SKELETON, gameObject());
    bone->transform.localPosition = Vector3::Zero();
    bone->transform.localRotation = Quaternion::Identity();
    bone->transform.localScale = Vector3::One();
    skeleton = Ref<GameObject>(bone);

    if (!anim) {
        if (RoleAnimation* own = bone->GetComponent<RoleAnimation>())
            anim = Ref<RoleAnimation>(own);
        else if (type == AnimationType::Home)
            anim = Ref<RoleAnimation>(&bone->AddComponent<HomeRoleAnimation>());
        else
            anim = Ref<RoleAnimation>(&bone->AddComponent<RoleAnimation>());
    }
}

void RoleSkin::addRoleBone(GameObject& bone, const nlohmann::json& root) {
    auto wheels = root.find("roleBone");
    if (wheels == root.end() || !wheels->is_object())
        return;
    RoleBone& roleBone = bone.AddComponent<RoleBone>();
    auto wheel = [&](const char* key) -> Ref<MeshRenderer> {
        auto path = wheels->find(key);
        GameObject* found =
            path != wheels->end() && path->is_string() ? bone.FindChild(path->get<std::string>()) : nullptr;
        if (!found)
            return nullptr;
        MeshRenderer* renderer = found->GetComponent<MeshRenderer>();
        return Ref<MeshRenderer>(renderer ? renderer : &found->AddComponent<MeshRenderer>());
    };
    roleBone.qianlun = wheel("qianlun");
    roleBone.houlun = wheel("houlun");
}

void RoleSkin::SetSuit(bool shareResource, std::function<void()> callback, std::vector<std::string> suitId) {
    if (suitId.empty())
        return;
    RoleResource* store = RoleResource::Instance();
    if (!store) {
        Log::Warn("{}: no figure store; the figure stays as it is", Path());
        if (callback)
            callback();
        return;
    }
    store->LoadResources(
        shareResource,
        [self = Ref<RoleSkin>(this), callback = std::move(callback)](RoleDressing dressing) {
            onLoaded(self, callback, std::move(dressing));
        },
        suitId, standIn);
}

void RoleSkin::onLoaded(Ref<RoleSkin> self, std::function<void()> callback, RoleDressing dressing) {
    if (RoleSkin* live = self.Get()) {
        live->onSuitReady(std::move(dressing), callback);
        return;
    }
    // The figure is gone: nothing is built and its loads go back at once.
    ResourcesLoader::UnloadAsset(dressing.tasks);
}

void RoleSkin::onSuitReady(RoleDressing dressing, const std::function<void()>& callback) {
    if (skeleton)
        combine(dressing);
    if (GameObject* bone = skeleton.Get())
        if (RoleBone* roleBone = bone->GetComponent<RoleBone>())
            roleBone->SetEffect(dressing.effects);
    ResourcesLoader::UnloadAsset(tasks);
    tasks = std::move(dressing.tasks);
    if (callback)
        callback();
}

void RoleSkin::combine(const RoleDressing& dressing) {
    GameObject& bone = *skeleton.Get();
    std::vector<GameObject*> transforms;
    DepthFirst(bone, transforms);

    std::vector<MeshPiece> pieces;
    std::vector<Ref<GameObject>> bones;
    std::vector<std::shared_ptr<const Material>> materials;
    std::size_t nextMaterial = 0;
    std::size_t unboundBones = 0;
    for (const std::shared_ptr<const RenderTemplate>& part : dressing.templates) {
        if (!part)
            continue;
        for (const SkinnedRecord* renderer : part->SkinnedRenderers()) {
            for (std::size_t at = 0; at < renderer->materials.size(); ++at, ++nextMaterial)
                materials.push_back(nextMaterial < dressing.materials.size() ? dressing.materials[nextMaterial]
                                                                             : nullptr);
            pieces.push_back({renderer->mesh, static_cast<int>(bones.size())});
            for (const std::string& name : renderer->bones) {
                auto found = std::find_if(transforms.begin(), transforms.end(),
                                          [&](const GameObject* t) { return t->name() == name; });
                // A bone the skeleton lacks takes the skeleton's root, so the list stays aligned.
                unboundBones += found == transforms.end() ? 1 : 0;
                bones.emplace_back(found == transforms.end() ? &bone : *found);
            }
        }
    }
    if (nextMaterial != dressing.materials.size())
        Log::Warn("{}: {} materials for {} slots; dressed with those that line up", Path(), dressing.materials.size(),
                  nextMaterial);
    if (unboundBones > 0)
        Log::Warn("{}: {} part bones the skeleton lacks are bound to its root", Path(), unboundBones);

    // The earlier merged mesh goes with the renderer's old contents.
    SkinnedMeshRenderer* renderer = bone.GetComponent<SkinnedMeshRenderer>();
    if (!renderer)
        renderer = &bone.AddComponent<SkinnedMeshRenderer>();
    renderer->sharedMesh = std::make_shared<const Mesh>(MergeMeshes(pieces, bone.name()));
    renderer->bones = std::move(bones);
    renderer->sharedMaterials = std::move(materials);
}

void RoleSkin::OnDestroy() {
    ResourcesLoader::UnloadAsset(tasks);
    tasks.clear();
}
