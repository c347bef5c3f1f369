#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Result.h"
#include "platform/render/Material.h"
#include "platform/render/RendererSettings.h"
#include "ride/StreamedAsset.h"
#include "ride/StreamingFocus.h"

// Base of the ride scenery that loads its assets only while the observed rider is near: its
// bounds, lightmap place and visibility, and the test once a second (DynamicSchedule) that
// loads inside the focus's inner circle and releases outside its outer one. Placed with the
// ride scene, destroyed with it (which releases everything).
class DynamicBasic : public Component {
public:
    static constexpr float BOUNDS_DELAY = 0.5f; // seconds after the start
    static constexpr float FIRST_TEST_MIN = 1;  // seconds after the start
    static constexpr float FIRST_TEST_MAX = 2;  // seconds after the start
    static constexpr float TEST_INTERVAL = 1;   // seconds
    static constexpr float RADIUS_FACTOR = 1.415f;

    struct LightmapAsset {
        std::string assetPath;
        std::string assetBundleName;
        int lightmapIndex = -1;
        Vector4 lightmapScaleOffset{1, 1, 0, 0};
        bool enabled = false;
        std::string ToString() const { return "Lightmap-" + std::to_string(lightmapIndex) + "_comp_light"; }
    };

    struct MaterialAsset {
        StreamedAsset<::MaterialAsset> asset;
        std::string materialName;
        std::shared_ptr<const Material> builtinMaterial;

        const std::string& ToString() const { return materialName; }
        // The completion gets the material (none when missing) at once for a built-in one, else
        // when its load answers while still wanted.
        void LoadMaterialAsync(std::function<void(std::shared_ptr<const Material>)> completion);
        void UnloadMaterial() { asset.Unload(); }
    };

    LightmapAsset lightmap;
    Bounds bounds; // local until converted, then world
    bool visible = false;

    virtual void Clear() {}
    // The base step: it looks the lightmap entry up and changes nothing with it.
    virtual void Apply();

    bool HasWorldBounds() const { return hasWorldBounds; }
    void CheckBounds();
    void CheckCamera();
    static bool CheckCollision(const Bounds& world, const StreamingFocus::Circle& circle);

    // Fills the records from a layout entry: {"bounds": {"center", "extents"}, "lightmapIndex",
    // "lightmapScaleOffset", ...} and the kind's own fields (ReadKind).
    [[nodiscard]] Result<void> Read(const nlohmann::json& record);

protected:
    void Start() override;
    void OnDestroy() override;
    virtual Result<void> ReadKind(const nlohmann::json&) { return {}; }

    static Result<MaterialAsset> ReadMaterial(const nlohmann::json& record);

    // The object's component of type T that is not being destroyed, or null; a release destroys
    // components at the end of the frame, so a want in the same frame must not reuse them.
    template<typename T> T* live() const {
        for (T* component : gameObject().GetComponents<T>())
            if (!component->IsDestroying())
                return component;
        return nullptr;
    }
    template<typename T> T& ensure() {
        T* found = live<T>();
        return found ? *found : gameObject().AddComponent<T>();
    }

private:
    bool hasWorldBounds = false;
};
