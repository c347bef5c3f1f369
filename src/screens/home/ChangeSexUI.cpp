#include "screens/home/ChangeSexUI.h"

#include "devices/WexoSDK.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "server/AccountManager.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"

UIViewPath ChangeSexUI::defaultPreUI() const { return UIPath::HomeUI; }

void ChangeSexUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("btn_male", btn_male);
    binder.Bind("btn_female", btn_female);
    binder.Bind("btn_finish", btn_finish);
    binder.Bind("txt_choice", txt_choice);
}

void ChangeSexUI::Start() {
    isFTPExam = WexoSDK::isFTPExam();
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    choice = role && !role->IsMale() && !role->Sex().empty() ? FEMALE : MALE;
    if (Button* male = btn_male.Get())
        UITool::AddButtonClickLisitener(male, [this] { onChoose(MALE); });
    if (Button* female = btn_female.Get())
        UITool::AddButtonClickLisitener(female, [this] { onChoose(FEMALE); });
    if (Button* finish = btn_finish.Get())
        UITool::AddButtonClickLisitener(finish, [this] { onFinish(); });
    showChoice();
    Log::Info("ChangeSexUI: started{}", isFTPExam ? " for the FTP test" : "");
}

void ChangeSexUI::onChoose(const char* sex) {
    choice = sex;
    showChoice();
}

void ChangeSexUI::showChoice() {
    if (Text* label = txt_choice.Get())
        label->SetText(choice);
}

void ChangeSexUI::onFinish() {
    isFTPExam = WexoSDK::isFTPExam();
    if (AccountManager* accounts = AccountManager::Instance())
        accounts->SetSex(choice);
    Trace::Line("sex chosen: " + choice);
    // The height and weight steps of the FTP test are not built yet: the body data ends here.
    InnerUITemplate::onBack();
}

void ChangeSexUI::onBack() {
    isFTPExam = WexoSDK::isFTPExam();
    InnerUITemplate::onBack();
}
