#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "screens/home/ProfileEditor.h"

class Button;
class Image;
class Toggle;
class ViewBinder;

// The sex editor ("LobbyUI" "ChangeSexUI"): male or female. Ordinarily it saves the choice on
// the server; in the partner's FTP-exam mode (asked of the partner host at each step) it keeps
// the choice on the current record only and leads to the weight editor, and its back asks
// whether to end the test.
class ChangeSexUI final : public ProfileEditor {
public:
    ChangeSexUI() : ProfileEditor(ExamStep::Yes) {}
    static constexpr const char* MALE = "男";
    static constexpr const char* FEMALE = "女";
    static constexpr const char* NEXT_TEXT = "下一步";

    Ref<Button> btn_finish;
    Ref<Toggle> tgl_male;
    Ref<Toggle> tgl_female;
    Ref<Image> img_maleSex;
    Ref<Image> img_femaleSex;

    void BindFields(ViewBinder& binder) override;

    // "男" while tgl_male is on, else "女".
    std::string Choice() const;

protected:
    void Start() override;
    Button* finishButton() const override { return btn_finish.Get(); }
    void onFinish() override;
};
