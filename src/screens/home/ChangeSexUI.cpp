/*
 * Shows the current record's sex on two toggles and passes the chosen text on when finish is
 * pressed. Start fills the toggles and icons, Choice reads the answer back, and onFinish either
 * hands it to save or, in exam mode, sets it directly and loads the weight view. The mode is asked
 * for again in onFinish, not remembered from Start.
 */
#include "screens/home/ChangeSexUI.h"

#include "devices/WexoSDK.h"
#include "loading/ResourceManager.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "ui/UITool.h"

void ChangeSexUI::BindFields(ViewBinder& binder) {
    ProfileEditor::BindFields(binder);
    binder.Bind("btn_finish", btn_finish);
    binder.Bind("tgl_male", tgl_male);
    binder.Bind("tgl_female", tgl_female);
    binder.Bind("img_maleSex", img_maleSex);
    binder.Bind("img_femaleSex", img_femaleSex);
}

void ChangeSexUI::Start() {
    const bool isFTPExam = WexoSDK::isFTPExam();
    if (isFTPExam)
        setFinishLabel(NEXT_TEXT);
    UITool::AddButtonClickLisitener(btn_finish.Get(), [this] { onFinish(); });
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    // Without an account manager or a current record, male is preselected.
    const bool isMale = !role || role->IsMale();
    if (Toggle* male = tgl_male.Get())
        male->SetIsOn(isMale);
    if (Toggle* female = tgl_female.Get())
        female->SetIsOn(!isMale);
    if (const ResourceManager* resources = ResourceManager::Instance()) {
        if (Image* image = img_maleSex.Get())
            image->SetSprite(resources->FindIcon("img_male"));
        if (Image* image = img_femaleSex.Get())
            image->SetSprite(resources->FindIcon("img_female"));
    }
    Log::Info("ChangeSexUI: started{}", isFTPExam ? " for the FTP test" : "");
}

std::string ChangeSexUI::Choice() const {
    const Toggle* male = tgl_male.Get();
    // The female toggle is not consulted, and a missing male toggle also gives FEMALE.
    return male && male->isOn() ? MALE : FEMALE;
}

void ChangeSexUI::onFinish() {
    const std::string sex = Choice();
    if (!WexoSDK::isFTPExam()) {
        save([sex](AccountManager& accounts, AccountManager::InfoCallback reply, AccountManager::ErrorCallback error) {
            accounts.SetSex(sex, std::move(reply), std::move(error));
        });
        return;
    }
    setFinishAnswering(false);
    // No callbacks are passed here, so loading the weight view does not wait for a reply.
    if (AccountManager* accounts = AccountManager::Instance())
        accounts->SetSex(sex);
    Trace::Line("sex chosen: " + sex);
    LoadView(UIPath::ChangeWeightUI, true, 0);
}
