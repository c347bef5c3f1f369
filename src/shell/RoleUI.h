#pragma once

#include <any>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "server/AccountRecords.h"
#include "server/IRoleSetup.h"
#include "ui/UIView.h"

class Button;
class GameObject;
class Image;
class RoleInfo;
class ScrollView;
class Toggle;
class ViewBinder;

// The role wizard ("LobbyUI" "RoleUI") of a freshly registered account: sex, then height and
// weight, then city, each on its own panel; the confirmation creates the role, loads the rider's
// data and raises OnRoleDataReady. The phone sign-in opens it and hands it the account.
class RoleUI final : public UIView, public IRoleSetup {
public:
    static constexpr const char* ROLE_NOT_CREATED = "创建角色失败，请重试";
    static constexpr int DEFAULT_HEIGHT = 170; // cm
    static constexpr int DEFAULT_WEIGHT = 60;  // kg

    static inline Event<UIView*> OnRoleDataReady;

    Ref<Button> back;
    Ref<Button> next;
    Ref<Button> confirm;
    Ref<GameObject> gender;
    Ref<GameObject> body;
    Ref<GameObject> city;
    Ref<Toggle> boy;
    Ref<Toggle> girl;
    Ref<ScrollView> height;
    Ref<ScrollView> weight;
    Ref<ScrollView> town;
    Ref<Image> img_maleSex;
    Ref<Image> img_femaleSex;

    void SetInfo(const AuthData& credential, const std::string& uuid, const std::string& token,
                 const std::string& phone) override;
    const AuthData& Info() const { return info; }
    const std::string& UUID() const { return uuid; }
    const std::string& Token() const { return token; }
    const std::string& Phone() const { return phone; }
    int Step() const { return step; }

    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;

private:
    void UpdateView();
    // Fills the picker from its data source and brings the value (when it has it) under the selector.
    static void Prepare(ScrollView& picker, const std::any& value);
    void onBack();
    void onNext();
    void onConfirm();
    void onRoleAdded(const RoleInfo* created);
    void onRoleFailed(const std::string& error);
    void loadData();
    void onDataLoaded();
    void logValues() const;
    // The picker's value as the role request sends it: a whole number as text.
    static std::string NumberText(const std::any& value);
    std::int32_t CityId() const;

    AuthData info;
    std::string token;
    std::string uuid;
    std::string phone;
    int step = 0; // 0 sex, 1 body, 2 city
};
