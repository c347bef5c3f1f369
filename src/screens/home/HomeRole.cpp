/*
 * Puts a female figure, a male figure and a bike into the home scene and keeps them dressed and
 * posed. Start waits for the skeletons, then setUp builds the three skins, dresses them from the
 * equipment record and subscribes to the bus. From then on messages drive it: try-ons dress a skin
 * by the id they carry, saves dress from the record, and opening or closing the equipment screen
 * moves scene, figure and camera between two poses. Dressing finishes in a callback, so showing,
 * hiding and closing the busy panel happen there.
 */
#include "screens/home/HomeRole.h"

#include "base/Message.h"
#include "base/MessageManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ride/RoleSkin.h"
#include "screens/home/EquipmentUIData.h"
#include "server/DataHandler.h"
#include "server/EquipConfig.h"
#include "ui/UITool.h"

namespace {

constexpr const char* KEYS[] = {Message::EQUIPMENT_CHANGE, Message::EQUIPMENTCHANGE_TEMP_BIKE,
                                Message::EQUIPMENTCHANGE_TEMP_CHARACTER, Message::OPENEQUIPMENTUI,
                                Message::CLOSEEQUIPMENTUI};

// Leaves an object alone that is already in the wanted state, and accepts null, which callers use
// for "nothing to show or hide".
void Show(RoleSkin* skin, bool isShown) {
    if (skin && skin->gameObject().activeSelf() != isShown)
        skin->gameObject().SetActive(isShown);
}

} // namespace

void HomeRole::BindFields(ViewBinder& binder) {
    binder.Bind("sceneModel", sceneModel);
    binder.Bind("camera", camera);
    binder.Bind("roleParent", roleParent);
    for (auto [key, value] : {std::pair{"scale", &scale},
                              {"charPosition", &charPosition},
                              {"charAngle", &charAngle},
                              {"bikePosition", &bikePosition},
                              {"bikeAngle", &bikeAngle},
                              {"destination_modelRotation", &destination_modelRotation},
                              {"destination_rolePosition", &destination_rolePosition},
                              {"destination_roleRotation", &destination_roleRotation},
                              {"destination_cameraPosition", &destination_cameraPosition},
                              {"destination_cameraAngle", &destination_cameraAngle}})
        binder.Value(key, *value);
}

// Skeletons that are already set are used at once; otherwise setUp runs from the loader's
// callback, so the skins do not exist until then.
void HomeRole::Start() {
    if (bone_male || bone_female) {
        setUp();
        return;
    }
    skeletons.Start(*this, [this] {
        bone_male = skeletons.Male();
        bone_female = skeletons.Female();
        setUp();
    });
}

void HomeRole::setUp() {
    // Taken before anything moves, since closing the equipment screen returns to this pose. The
    // values are in the order of Pose's fields. A missing scene model or camera is stored as
    // zeros, which do no harm because moveTo skips the missing object.
    initial = {sceneModel ? sceneModel->transform.LocalEulerAngles() : Vector3{}, gameObject().transform.localPosition,
               gameObject().transform.LocalEulerAngles(), camera ? camera->transform.localPosition : Vector3{},
               camera ? camera->transform.LocalEulerAngles() : Vector3{}};
    skin_female = Ref<RoleSkin>(loadSkin("Role_female", false));
    skin_male = Ref<RoleSkin>(loadSkin("Role_male", true));
    skin_bike = Ref<RoleSkin>(loadSkin("bike", true));
    for (RoleSkin* figure : {Female(), Male()}) {
        figure->gameObject().transform.localPosition = charPosition;
        figure->gameObject().transform.SetLocalEulerAngles(charAngle);
    }
    Bike()->gameObject().transform.localPosition = bikePosition;
    Bike()->gameObject().transform.SetLocalEulerAngles(bikeAngle);

    DataHandler* hub = DataHandler::Instance();
    if (EquipData* equip = hub ? hub->Equip() : nullptr) {
        const bool isMale = equip->IsMale();
        // The figure of the record's sex is visible at once, while the bike stays hidden until its
        // dressing callback shows it.
        Show(Female(), !isMale);
        Show(Male(), isMale);
        dress(isMale ? Male() : Female(), equip->ClothID(), nullptr, nullptr);
        Show(Bike(), false);
        dress(Bike(), equip->BikeID(), Bike(), nullptr);
    } else {
        for (RoleSkin* figure : {Female(), Male(), Bike()})
            Show(figure, false);
    }
    // Subscribing comes last because the handlers use the three skins and the initial pose.
    if (MessageManager* bus = MessageManager::Instance())
        for (const char* key : KEYS)
            bus->AddMessageHandler(key, *this);
}

void HomeRole::OnDestroy() {
    skeletons.Release();
    if (MessageManager* bus = MessageManager::Instance())
        for (const char* key : KEYS)
            bus->RemoveMessageHandler(key, *this);
}

// The skin goes under roleParent, or under this object when none is bound. Both skeletons are
// handed over before SetBone chooses by isMale.
RoleSkin* HomeRole::loadSkin(const std::string& name, bool isMale) {
    GameObject* parent = roleParent ? roleParent.Get() : &gameObject();
    GameObject& object = GameObject::Create(name, *parent);
    object.transform.localScale = scale;
    RoleSkin& skin = object.AddComponent<RoleSkin>();
    skin.bone_male = bone_male;
    skin.bone_female = bone_female;
    skin.SetType(RoleSkin::AnimationType::Home);
    skin.SetBone(isMale);
    return &skin;
}

// Shows one skin and hides another only when dressing is done, so on a sex change the old figure
// stays visible until the new one has its clothes. The callback holds Refs instead of raw
// pointers, since a skin may be gone by then. The id is passed as text, 51201 as "51201".
void HomeRole::dress(RoleSkin* skin, std::int64_t id, RoleSkin* shown, RoleSkin* hidden) {
    if (!skin)
        return;
    skin->SetSuit(false,
                  [shownRef = Ref<RoleSkin>(shown), hiddenRef = Ref<RoleSkin>(hidden)] {
                      Show(shownRef.Get(), true);
                      Show(hiddenRef.Get(), false);
                  },
                  {std::to_string(id)});
}

// Dresses from the record and not from the message's ids, so the same method serves a save and the
// return from unsaved try-ons.
void HomeRole::onEquipmentChange() {
    DataHandler* hub = DataHandler::Instance();
    EquipData* equip = hub ? hub->Equip() : nullptr;
    if (!equip)
        return;
    EquipmentUIData* screen = EquipmentUIData::Instance();
    const bool isMale = screen ? screen->IsMale() : equip->IsMale();
    dress(isMale ? Male() : Female(), equip->ClothID(), isMale ? Male() : Female(), isMale ? Female() : Male());
    dress(Bike(), equip->BikeID(), Bike(), nullptr);
}

// An any_cast matches the exact type only, so a pointer to const and a pointer to non-const each
// need their own check. A null pointer or another type gives no id, and HandleMessage then dresses
// nothing.
std::optional<std::string> HomeRole::triedId(const std::any& data) {
    if (const auto* id = std::any_cast<std::string>(&data))
        return *id;
    if (const auto* record = std::any_cast<Configs::EquipConfig>(&data))
        return record->mark;
    if (const auto* pointer = std::any_cast<Configs::EquipConfig*>(&data); pointer && *pointer)
        return (*pointer)->mark;
    if (const auto* pointer = std::any_cast<const Configs::EquipConfig*>(&data); pointer && *pointer)
        return (*pointer)->mark;
    return std::nullopt;
}

// Ends the wait that EquipmentUIData::View began, which is why a missing skin must close the busy
// panel as well.
void HomeRole::onTryOn(RoleSkin* skin, const std::string& id, RoleSkin* shown) {
    if (!skin) {
        UITool::OnReceiveHTTP();
        return;
    }
    // The busy panel goes once the figure is dressed, also when a part could not be shown.
    skin->SetSuit(false,
                  [shownRef = Ref<RoleSkin>(shown)] {
                      Show(shownRef.Get(), true);
                      UITool::OnReceiveHTTP();
                  },
                  {id});
}

void HomeRole::HandleMessage(const std::string& message, const std::any& data) {
    if (message == Message::EQUIPMENT_CHANGE) {
        onEquipmentChange();
    } else if (message == Message::EQUIPMENTCHANGE_TEMP_BIKE) {
        // The bike is passed as the skin to show because it may still be hidden; clothes pass
        // null, so their try-on changes no visibility.
        if (std::optional<std::string> id = triedId(data))
            onTryOn(Bike(), *id, Bike());
    } else if (message == Message::EQUIPMENTCHANGE_TEMP_CHARACTER) {
        EquipmentUIData* screen = EquipmentUIData::Instance();
        if (std::optional<std::string> id = triedId(data))
            onTryOn(screen && screen->IsMale() ? Male() : Female(), *id, nullptr);
    } else if (message == Message::OPENEQUIPMENTUI) {
        moveTo({destination_modelRotation, destination_rolePosition, destination_roleRotation,
                destination_cameraPosition, destination_cameraAngle});
    } else if (message == Message::CLOSEEQUIPMENTUI) {
        // Puts the saved suit back on, which removes whatever was only tried on.
        onEquipmentChange();
        moveTo(initial);
    }
}

void HomeRole::moveTo(const Pose& pose) {
    // Turns by running a value from 0 to 1 and mixing start and end angles, each axis by itself.
    // It does not look for the shorter way round: from 350 to 10 degrees the halfway point is 180,
    // so destination angles should be chosen with that in mind.
    auto turn = [this](GameObject* object, Vector3 to) {
        if (!object)
            return;
        // Read when the move begins, so a turn started during another sets out from the angle
        // reached so far.
        const Vector3 from = object->transform.LocalEulerAngles();
        Tweens::Value(*this, 0, 1, POSE_SECONDS, [target = Ref<GameObject>(object), from, to](float t) {
            // The object can be destroyed while the tween runs, so it is looked up at each step.
            if (GameObject* live = target.Get())
                live->transform.SetLocalEulerAngles(Vector3::Lerp(from, to, t));
        });
    };
    turn(sceneModel.Get(), pose.modelRotation);
    if (GameObject* view = camera.Get()) {
        Tweens::LocalMove(*view, pose.cameraPosition, POSE_SECONDS);
        turn(view, pose.cameraAngle);
    }
    Tweens::LocalMove(gameObject(), pose.rolePosition, POSE_SECONDS);
    turn(&gameObject(), pose.roleRotation);
}
