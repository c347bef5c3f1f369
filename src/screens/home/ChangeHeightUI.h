#pragma once

#include "platform/core/Ref.h"
#include "screens/home/ProfileEditor.h"

class Button;
class ScrollView;
class ViewBinder;

// The height-and-weight editor ("LobbyUI" "ChangeHeightUI"): two wheels, centimetres and
// kilograms, saved together. In the partner's FTP-exam mode it keeps them on the current record
// only and starts the FTP ride, as the weight editor does.
class ChangeHeightUI final : public ProfileEditor {
public:
    ChangeHeightUI() : ProfileEditor(ExamStep::Yes) {}
    Ref<ScrollView> sv_height;
    Ref<ScrollView> sv_weight;
    Ref<Button> btn_finish;

    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;
    Button* finishButton() const override { return btn_finish.Get(); }
    void onFinish() override;
};
