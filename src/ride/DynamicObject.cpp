/*
 * Gives a streamed object its mesh and materials and takes them away again. Apply creates the
 * renderer and the filter and starts the loads; the results come back through Ref handles to
 * onMaterial and onMesh, which fill the components only while visible is set. Clear destroys the
 * components, unloads the assets and resets visible, so a load that completes late changes
 * nothing. ReadKind fills the asset fields that Apply loads from.
 */
#include "ride/DynamicObject.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Json.h"
#include "platform/store/JsonFields.h"

// One unreadable mesh fails the whole record: leaving it out would shift the later meshes, and
// instanceId would then pick the wrong one.
Result<std::vector<std::shared_ptr<const Mesh>>> DynamicObject::ReadMeshes(std::string_view text) {
    Result<nlohmann::json> parsed = ParseJson(text);
    if (!parsed)
        return parsed.error();
    auto meshes = parsed->is_object() ? parsed->find("meshes") : parsed->end();
    // A missing "meshes" key yields the end iterator, which has to be ruled out before is_array
    // dereferences it.
    if (!parsed->is_object() || meshes == parsed->end() || !meshes->is_array())
        return Error::BadData("a mesh record lists its meshes");
    std::vector<std::shared_ptr<const Mesh>> read;
    for (const nlohmann::json& item : *meshes) {
        Result<Mesh> mesh = Mesh::Read(item);
        if (!mesh)
            return mesh.error();
        read.push_back(std::make_shared<const Mesh>(std::move(*mesh)));
    }
    return read;
}

void DynamicObject::MeshAsset::LoadMeshAsync(std::function<void(std::shared_ptr<const Mesh>)> completion) {
    // A built-in mesh completes inside this call, before it returns. The completion gets null when
    // the path is built in but builtinMesh was not set.
    if (builtinMesh || IsBuiltinResource(asset.assetPath)) {
        asset.Unload();
        completion(builtinMesh);
        return;
    }
    // The callback copies the names and the index instead of capturing this, so it does not depend
    // on the MeshAsset still existing when the record arrives.
    asset.Load([completion = std::move(completion), bundle = asset.assetBundleName, path = asset.assetPath,
                index = instanceId](std::shared_ptr<const RecordAsset> record) {
        if (!record) {
            Log::Warn("{}, {}", bundle, path);
            completion(nullptr);
            return;
        }
        Result<std::vector<std::shared_ptr<const Mesh>>> meshes = ReadMeshes(record->Text());
        if (!meshes) {
            Log::Warn("{}, {}: {}", bundle, path, meshes.error().message);
            completion(nullptr);
            return;
        }
        // The sign is tested before the cast, because -1 as size_t would be a huge index. With two
        // meshes in the record, instanceId 1 gives the second and 2 gives null.
        const bool isListed = index >= 0 && static_cast<std::size_t>(index) < meshes->size();
        completion(isListed ? (*meshes)[static_cast<std::size_t>(index)] : nullptr);
    });
}

void DynamicObject::Apply() {
    // Set before the loads start: a built-in mesh completes at once, and onMesh drops it while
    // visible is false.
    visible = true;
    MeshRenderer* renderer = &ensure<MeshRenderer>();
    // One slot for each material, null until its load completes. Material i keeps place i whatever
    // order the loads finish in.
    slots.assign(sharedMaterials.size(), nullptr);
    renderer->sharedMaterials = slots;
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i)
        sharedMaterials[i].LoadMaterialAsync(
            [self = Ref<DynamicObject>(this), i](std::shared_ptr<const Material> material) {
                if (DynamicObject* live = self.Get())
                    live->onMaterial(i, std::move(material));
            });
    // The filter has to exist before the mesh load, since onMesh looks it up and may run inside
    // the call below.
    ensure<MeshFilter>();
    sharedMesh.LoadMeshAsync([self = Ref<DynamicObject>(this)](std::shared_ptr<const Mesh> mesh) {
        if (DynamicObject* live = self.Get())
            live->onMesh(std::move(mesh));
    });
    // This assignment replaces the whole settings block, so the object's own lightmap values must
    // follow it.
    renderer->settings = settings;
    renderer->settings.lightmapIndex = lightmap.lightmapIndex;
    renderer->settings.lightmapScaleOffset = lightmap.lightmapScaleOffset;
    DynamicBasic::Apply();
}

void DynamicObject::onMaterial(std::size_t index, std::shared_ptr<const Material> material) {
    // Clear empties slots, so the range test also stops a completion whose slot is gone.
    if (!visible || index >= slots.size())
        return;
    slots[index] = std::move(material);
    if (MeshRenderer* renderer = live<MeshRenderer>())
        renderer->sharedMaterials = slots;
}

void DynamicObject::onMesh(std::shared_ptr<const Mesh> mesh) {
    if (!visible)
        return;
    if (MeshFilter* filter = live<MeshFilter>())
        filter->sharedMesh = std::move(mesh);
}

void DynamicObject::Clear() {
    if (MeshFilter* filter = live<MeshFilter>())
        Object::Destroy(*filter);
    sharedMesh.UnloadMesh();
    if (MeshRenderer* renderer = live<MeshRenderer>())
        Object::Destroy(*renderer);
    for (MaterialAsset& material : sharedMaterials)
        material.UnloadMaterial();
    slots.clear();
    visible = false;
}

// Absent keys leave the fields as they are. Materials are appended in list order, which becomes
// their slot order in Apply; one that cannot be read fails the whole entry.
Result<void> DynamicObject::ReadKind(const nlohmann::json& record) {
    if (auto mesh = record.find("sharedMesh"); mesh != record.end()) {
        if (!mesh->is_object())
            return Error::BadData("sharedMesh is an object");
        JsonFields fields(*mesh, "sharedMesh", FieldPolicy::Strict);
        fields.Read("assetPath", sharedMesh.asset.assetPath)
            .Read("assetBundleName", sharedMesh.asset.assetBundleName)
            .Read("meshName", sharedMesh.meshName)
            .Read("instanceId", sharedMesh.instanceId);
        if (Result<void> read = fields.Finish(); !read)
            return read.error();
    }
    if (auto materials = record.find("sharedMaterials"); materials != record.end()) {
        if (!materials->is_array())
            return Error::BadData("sharedMaterials is a list");
        for (const nlohmann::json& item : *materials) {
            Result<MaterialAsset> material = ReadMaterial(item);
            if (!material)
                return material.error();
            sharedMaterials.push_back(std::move(*material));
        }
    }
    return {};
}
