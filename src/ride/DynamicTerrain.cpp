/*
 * Shows a streamed terrain by loading its data record and its material into a Terrain and a
 * TerrainCollider. Apply creates both components and starts the two loads, whose completions go
 * through Ref handles to onTerrain and onMaterial and fill whichever components are live at that
 * moment. Clear destroys the components and unloads both assets. ReadKind supplies the asset
 * fields, and ReadTerrain turns the record's text into the data.
 */
#include "ride/DynamicTerrain.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/JsonVector.h"
#include "platform/store/Json.h"
#include "platform/store/JsonFields.h"

// Keys missing from the record keep the defaults of TerrainData; a key that is present but
// malformed fails the whole record.
Result<TerrainData> DynamicTerrain::ReadTerrain(std::string_view text) {
    Result<nlohmann::json> parsed = ParseJson(text);
    if (!parsed)
        return parsed.error();
    if (!parsed->is_object())
        return Error::BadData("a terrain record is an object");
    TerrainData data;
    if (Result<void> name =
            JsonFields(*parsed, "a terrain record", FieldPolicy::Strict).Read("name", data.name).Finish();
        !name)
        return name.error();
    if (auto resolution = parsed->find("heightmapResolution"); resolution != parsed->end()) {
        // The range is tested as long long before the value is narrowed to int, so a huge number
        // is rejected instead of wrapping. 0 and 8193 pass; -1, 8194 and 513.5 do not.
        if (!resolution->is_number_integer() || resolution->get<long long>() < 0 || resolution->get<long long>() > 8193)
            return Error::BadData("heightmapResolution is a whole number up to 8193");
        data.heightmapResolution = resolution->get<int>();
    }
    if (auto size = parsed->find("size"); size != parsed->end()) {
        std::optional<Vector3> read = JsonVector3(*size);
        if (!read)
            return Error::BadData("size is [x, y, z]");
        data.size = *read;
    }
    return data;
}

void DynamicTerrain::Apply() {
    DynamicBasic::Apply();
    // Both components are created before the loads start, because the completions only look them
    // up and never create them.
    ensure<Terrain>();
    ensure<TerrainCollider>();
    // Built up front and captured by value, so the log line can name the asset without touching
    // this object.
    const std::string where = terrain.asset.assetBundleName + ", " + terrain.asset.assetPath;
    terrain.asset.Load([self = Ref<DynamicTerrain>(this), where](std::shared_ptr<const RecordAsset> record) {
        DynamicTerrain* live = self.Get();
        if (!live)
            return;
        // A record that did not load becomes an error here too, so it shares the log line and the
        // null result with one that cannot be parsed.
        Result<TerrainData> data = record ? ReadTerrain(record->Text()) : Result<TerrainData>(Error::NotFound("none"));
        if (!data)
            Log::Warn("{}: {}", where, data.error().message);
        live->onTerrain(data ? std::make_shared<const TerrainData>(std::move(*data)) : nullptr);
    });
    material.LoadMaterialAsync([self = Ref<DynamicTerrain>(this)](std::shared_ptr<const Material> loaded) {
        if (DynamicTerrain* live = self.Get())
            live->onMaterial(std::move(loaded));
    });
    // The settings are copied whole first; the lightmap values of this object then overwrite the
    // copied ones.
    if (Terrain* component = live<Terrain>()) {
        component->settings = settings;
        component->settings.lightmapIndex = lightmap.lightmapIndex;
        component->settings.lightmapScaleOffset = lightmap.lightmapScaleOffset;
    }
    visible = true;
}

void DynamicTerrain::onTerrain(std::shared_ptr<const TerrainData> data) {
    // The terrain takes a copy of the pointer and the collider takes the last one, so both share
    // one TerrainData and the drawn and the solid ground agree. Moving in the first assignment
    // would leave the collider with null. Null data from a failed load empties both.
    if (Terrain* component = live<Terrain>())
        component->terrainData = data;
    if (TerrainCollider* collider = live<TerrainCollider>())
        collider->terrainData = std::move(data);
}

void DynamicTerrain::onMaterial(std::shared_ptr<const Material> template_) {
    if (Terrain* component = live<Terrain>())
        component->materialTemplate = std::move(template_);
}

void DynamicTerrain::Clear() {
    if (Terrain* component = live<Terrain>())
        Object::Destroy(*component);
    if (TerrainCollider* collider = live<TerrainCollider>())
        Object::Destroy(*collider);
    terrain.asset.Unload();
    material.UnloadMaterial();
    visible = false;
}

Result<void> DynamicTerrain::ReadKind(const nlohmann::json& record) {
    // Without a terrain object the asset fields keep their defaults. A material that is present
    // has to be readable, or the entry fails.
    if (auto data = record.find("terrain"); data != record.end() && data->is_object()) {
        JsonFields fields(*data, "terrain", FieldPolicy::Strict);
        fields.Read("assetPath", terrain.asset.assetPath)
            .Read("assetBundleName", terrain.asset.assetBundleName)
            .Read("terrainName", terrain.terrainName);
        if (Result<void> read = fields.Finish(); !read)
            return read.error();
    }
    if (auto item = record.find("material"); item != record.end()) {
        Result<MaterialAsset> read = ReadMaterial(*item);
        if (!read)
            return read.error();
        material = std::move(*read);
    }
    return {};
}
