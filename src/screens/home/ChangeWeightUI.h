#pragma once

#include "platform/core/Ref.h"
#include "screens/home/ProfileEditor.h"

class Button;
class ScrollView;
class ViewBinder;

// The weight editor ("LobbyUI" "ChangeWeightUI"): one wheel of kilograms. Ordinarily it saves the
// stored height with the picked weight; in the partner's FTP-exam mode it keeps them on the
// current record only and starts the FTP ride.
class ChangeWeightUI final : public ProfileEditor {
public:
    ChangeWeightUI() : ProfileEditor(ExamStep::Yes) {}
    Ref<ScrollView> sv_weight;
    Ref<Button> btn_finish;

    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;
    Button* finishButton() const override { return btn_finish.Get(); }
    void onFinish() override;
};
