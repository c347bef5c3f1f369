#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "base/IMessageHandler.h"
#include "loading/LoadedAssets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "ride/SkeletonLoad.h"

class GameObject;
class RoleSkin;
class ViewBinder;

// The avatar of the home scene: a female, a male and a bike figure dressed from the account's
// equipment, the equipment screen's try-ons through the message bus, and the moves between
// the home pose and the equipment pose. Placed in the home scene, whose builder sets the pose
// fields; a builder that gives no skeleton templates leaves their loading to the avatar.
class HomeRole final : public Component, public IMessageHandler {
public:
    static constexpr float POSE_SECONDS = 0.5f;

    Ref<GameObject> sceneModel;
    Ref<GameObject> camera;
    Ref<GameObject> roleParent;
    Vector3 scale = Vector3::One();
    Vector3 charPosition, charAngle, bikePosition, bikeAngle;
    Vector3 destination_modelRotation, destination_rolePosition, destination_roleRotation, destination_cameraPosition,
        destination_cameraAngle;
    std::shared_ptr<const ViewTemplateAsset> bone_male;
    std::shared_ptr<const ViewTemplateAsset> bone_female;

    void BindFields(ViewBinder& binder);
    void HandleMessage(const std::string& message, const std::any& data) override;
    RoleSkin* loadSkin(const std::string& name, bool isMale);
    void onEquipmentChange();

    RoleSkin* Female() const { return skin_female.Get(); }
    RoleSkin* Male() const { return skin_male.Get(); }
    RoleSkin* Bike() const { return skin_bike.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct Pose {
        Vector3 modelRotation, rolePosition, roleRotation, cameraPosition, cameraAngle;
    };
    // The tried item's id from a try-on's data: an id text or an equipment record.
    static std::optional<std::string> triedId(const std::any& data);
    void dress(RoleSkin* skin, std::int64_t id, RoleSkin* shown, RoleSkin* hidden);
    void onTryOn(RoleSkin* skin, const std::string& id, RoleSkin* shown);
    void moveTo(const Pose& pose);
    void setUp();

    Pose initial;
    Ref<RoleSkin> skin_female;
    Ref<RoleSkin> skin_male;
    Ref<RoleSkin> skin_bike;
    SkeletonLoad skeletons;
};
