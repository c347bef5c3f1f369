#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "loading/ILoadTask.h"
#include "loading/LoadedAssets.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class RenderTemplate;
class RoleAnimation;
struct RoleDressing;

// A rider's figure: a male or female skeleton with the parts of its suits merged into one
// skinned mesh. Made by the rider on the path and by the home avatar, who set the skeleton
// templates and Type, call SetBone, then SetSuit whenever the figure is re-dressed.
class RoleSkin final : public Component {
public:
    enum class AnimationType { Ride, Home };

    static constexpr const char* SKELETON_MALE = "Avatar/prefab/bone_male";
    static constexpr const char* SKELETON_FEMALE = "Avatar/prefab/bone_female";
    // The node of a skeleton template whose renderer stands in for a part that cannot be shown.
    static constexpr const char* STAND_IN = "StandIn";
    static constexpr const char* EMPTY_SKELETON = "bone";

    std::shared_ptr<const ViewTemplateAsset> bone_male;
    std::shared_ptr<const ViewTemplateAsset> bone_female;

    // Builds (or rebuilds) the skeleton and its animation component.
    void SetBone(bool isMale);
    // Dresses the figure; the callback (may be empty) runs once it is dressed, also when parts
    // were missing. Nothing happens without ids.
    void SetSuit(bool shareResource, std::function<void()> callback, std::vector<std::string> suitId);

    GameObject* Skeleton() const { return skeleton.Get(); }
    RoleAnimation* Anim() const { return anim.Get(); }
    AnimationType Type() const { return type; }
    void SetType(AnimationType value) { type = value; }
    std::size_t HeldTaskCount() const;

    // The skeleton template of a bundle: its asset path.
    static std::string SkeletonPath(const char* key) { return std::string("Assets/") + key + ".prefab"; }

protected:
    void OnDestroy() override;

private:
    static void onLoaded(Ref<RoleSkin> self, std::function<void()> callback, RoleDressing dressing);
    void onSuitReady(RoleDressing dressing, const std::function<void()>& callback);
    void combine(const RoleDressing& dressing);
    void addRoleBone(GameObject& bone, const nlohmann::json& root);

    Ref<GameObject> skeleton;
    Ref<RoleAnimation> anim;
    AnimationType type = AnimationType::Ride;
    std::vector<LoadTaskHandle> tasks; // own loads of the current suit
    std::shared_ptr<const RenderTemplate> standIn;
};
