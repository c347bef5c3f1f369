/*
 * Decides when a piece of scenery loads and releases, and reads the fields its kinds share from a
 * layout entry. After the start the schedule first converts the bounds to world space and then
 * tests them against two circles around the focus. The base handles the decision; kinds supply the
 * actual loading and releasing through Apply, Clear and ReadKind.
 */
#include "ride/DynamicBasic.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/JsonVector.h"
#include "ride/DynamicSchedule.h"
#include "ride/LightmapSettings.h"
#include "ui/ComponentExtension.h"

namespace {

// A missing key gives the fallback, but a key with a malformed value is an error.
Result<Vector3> ReadVector(const nlohmann::json& record, const char* key, Vector3 fallback) {
    auto found = record.find(key);
    if (found == record.end())
        return fallback;
    std::optional<Vector3> read = JsonVector3(*found);
    if (!read)
        return Error::BadData(fmt::format("{} is [x, y, z]", key));
    return *read;
}

// A value of another type reads as empty, the same as a missing one.
std::string Text(const nlohmann::json& record, const char* key) {
    auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

// Both circles share a centre and differ in margin. The gap between them keeps an object at the
// edge from loading and releasing on alternate tests.
void StreamingFocus::Set(Vector3 center, float farClip) {
    circles = Circles{{center, farClip + INNER_MARGIN}, {center, farClip + OUTER_MARGIN}};
}

void DynamicBasic::MaterialAsset::LoadMaterialAsync(std::function<void(std::shared_ptr<const Material>)> completion) {
    // A built-in path without a built-in material also ends here, and the completion then gets
    // null before this call returns.
    if (builtinMaterial || IsBuiltinResource(asset.assetPath)) {
        asset.Unload();
        completion(builtinMaterial);
        return;
    }
    // Copied so that the callback, which may run later, does not reach back into this record.
    const std::string name = materialName;
    asset.Load([completion = std::move(completion), name](std::shared_ptr<const ::MaterialAsset> loaded) {
        std::shared_ptr<const Material> material;
        // A missing file and an unreadable material both leave the pointer null, and the
        // completion still runs.
        if (loaded)
            if (Result<Material> read = Material::Read(loaded->Text(), name))
                material = std::make_shared<const Material>(std::move(*read));
        completion(std::move(material));
    });
}

void DynamicBasic::Start() {
    // Not visible unless a want came before the first frame.
    DynamicSchedule& schedule = DynamicSchedule::Of();
    schedule.Add(*this, DynamicSchedule::Kind::Bounds, BOUNDS_DELAY);
    // The earliest test, at 1 s, comes after the conversion at 0.5 s, so it compares world bounds.
    // The random start spreads the tests of objects placed together.
    schedule.Add(*this, DynamicSchedule::Kind::Test, Random::Range(FIRST_TEST_MIN, FIRST_TEST_MAX));
}

void DynamicBasic::OnDestroy() { Clear(); }

void DynamicBasic::Apply() {
    const auto count = static_cast<int>(LightmapSettings::Lightmaps().size());
    // The entry is only looked up: the scene's lightmaps are assigned for the whole scene.
    static_cast<void>(lightmap.lightmapIndex >= 0 && lightmap.lightmapIndex < count);
}

void DynamicBasic::CheckBounds() {
    // Local and world bounds share one field, so a second conversion would apply the transform
    // twice.
    if (hasWorldBounds)
        return;
    ComponentExtension::LocalBoundsToWorld(gameObject().transform, bounds);
    hasWorldBounds = true;
}

// Works on the ground plane and ignores height. Extents of 3 and 4 give a half diagonal of 5 and a
// radius of 7.075, so a circle of radius 100 is touched up to a distance of 107.075.
bool DynamicBasic::CheckCollision(const Bounds& world, const StreamingFocus::Circle& circle) {
    const float radius = std::hypot(world.extents.x, world.extents.z) * RADIUS_FACTOR;
    const float distance = std::hypot(circle.center.x - world.center.x, circle.center.z - world.center.z);
    return radius + circle.radius >= distance;
}

void DynamicBasic::CheckCamera() {
    const std::optional<StreamingFocus::Circles>& focus = StreamingFocus::Current();
    if (!focus)
        return;
    // The flag is read here but set neither here nor in the base Apply and Clear. While it stays
    // false, each test inside the inner circle calls Apply again. An object between the two
    // circles keeps its present state.
    if (visible) {
        if (!CheckCollision(bounds, focus->outer))
            Clear();
    } else if (CheckCollision(bounds, focus->inner)) {
        Apply();
    }
}

Result<DynamicBasic::MaterialAsset> DynamicBasic::ReadMaterial(const nlohmann::json& record) {
    if (!record.is_object())
        return Error::BadData("a material is an object");
    MaterialAsset material;
    material.asset.assetPath = Text(record, "assetPath");
    material.asset.assetBundleName = Text(record, "assetBundleName");
    material.materialName = Text(record, "materialName");
    return material;
}

Result<void> DynamicBasic::Read(const nlohmann::json& record) {
    if (!record.is_object())
        return Error::BadData("a streamed object is a JSON object");
    if (auto box = record.find("bounds"); box != record.end()) {
        if (!box->is_object())
            return Error::BadData("bounds is an object");
        Result<Vector3> center = ReadVector(*box, "center", {});
        Result<Vector3> extents = ReadVector(*box, "extents", {});
        if (!center)
            return center.error();
        if (!extents)
            return extents.error();
        // Assigned after both vectors have been read, so a bad one leaves the bounds untouched.
        bounds = {*center, *extents};
    }
    // A value that is not an integer is skipped and the index keeps its default of -1, whereas a
    // malformed scale offset below fails the whole read.
    if (auto index = record.find("lightmapIndex"); index != record.end() && index->is_number_integer())
        lightmap.lightmapIndex = index->get<int>();
    if (auto offset = record.find("lightmapScaleOffset"); offset != record.end()) {
        if (!offset->is_array() || offset->size() != 4)
            return Error::BadData("lightmapScaleOffset is [x, y, z, w]");
        float values[4] = {};
        for (std::size_t i = 0; i < 4; ++i) {
            if (!(*offset)[i].is_number())
                return Error::BadData("lightmapScaleOffset is [x, y, z, w]");
            values[i] = (*offset)[i].get<float>();
        }
        lightmap.lightmapScaleOffset = {values[0], values[1], values[2], values[3]};
    }
    // Comes last, so a kind finds the shared fields already filled.
    return ReadKind(record);
}
