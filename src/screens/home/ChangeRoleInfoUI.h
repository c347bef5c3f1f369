#pragma once

#include "platform/core/Ref.h"
#include "ui/InnerUITemplate.h"

class Button;
class ViewBinder;

// The profile-edit hub ("LobbyUI" "ChangeRoleInfoUI"): one button per editor; back returns to
// the profile.
class ChangeRoleInfoUI final : public InnerUITemplate {
public:
    Ref<Button> btn_name;
    Ref<Button> btn_sex;
    Ref<Button> btn_weight;
    Ref<Button> btn_city;
    Ref<Button> btn_title;

    UIViewPath defaultPreUI() const override { return UIPath::RoleInfoUI; }
    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;

private:
    void open(Button* button, const UIViewPath& editor);
};
