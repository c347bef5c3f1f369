#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "ui/InnerUITemplate.h"

class Button;
class Text;
class ViewBinder;

// The sex editor ("LobbyUI" "ChangeSexUI"), in its least form: the rider picks male or female and
// finishes, which keeps the choice on the current role, or goes back; either way the home screen
// follows. Start-up opens it instead of the home screen when the partner host started the
// application for an FTP test. It reads the host's FTP-test flag when it starts, finishes and
// goes back.
class ChangeSexUI final : public InnerUITemplate {
public:
    static constexpr const char* MALE = "男";
    static constexpr const char* FEMALE = "女";

    Ref<Button> btn_male;
    Ref<Button> btn_female;
    Ref<Button> btn_finish;
    Ref<Text> txt_choice;

    UIViewPath defaultPreUI() const override;
    void BindFields(ViewBinder& binder) override;
    void onBack() override;

    const std::string& Choice() const { return choice; }
    bool IsFTPExam() const { return isFTPExam; }

protected:
    void Start() override;

private:
    void onChoose(const char* sex);
    void onFinish();
    void showChoice();

    std::string choice;
    bool isFTPExam = false;
};
