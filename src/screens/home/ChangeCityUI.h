#pragma once

#include "platform/core/Ref.h"
#include "screens/home/ProfileEditor.h"

class Button;
class ScrollView;
class ViewBinder;

// The city editor ("LobbyUI" "ChangeCityUI"): a wheel over the configured cities (CitySet),
// placed on the rider's city; finishing saves the picked city's id.
class ChangeCityUI final : public ProfileEditor {
public:
    Ref<ScrollView> sv_city;
    Ref<Button> btn_finish;

    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;
    Button* finishButton() const override { return btn_finish.Get(); }
    void onFinish() override;
};
