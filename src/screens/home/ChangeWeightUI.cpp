/*
 * Lets the user pick a weight and stores it together with the height already on the record. Start
 * prepares the picker and ties the finish button to a completed pick; onFinish reads the pick and
 * either saves it or, in exam mode, sets it directly and tries to start the test.
 */
#include "screens/home/ChangeWeightUI.h"

#include "devices/WexoSDK.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/BodyPicker.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"

void ChangeWeightUI::BindFields(ViewBinder& binder) {
    ProfileEditor::BindFields(binder);
    binder.Bind("sv_weight", sv_weight);
    binder.Bind("btn_finish", btn_finish);
}

void ChangeWeightUI::Start() {
    if (WexoSDK::isFTPExam())
        setFinishLabel(START_TEST_TEXT);
    UITool::AddButtonClickLisitener(btn_finish.Get(), [this] { onFinish(); });
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    // A missing record or an empty stored weight starts the picker from "0".
    BodyPicker::Prepare(sv_weight.Get(), role && !role->weight.empty() ? role->weight : "0");
    holdFinishUntil([this] { return sv_weight && BodyPicker::Picked(*sv_weight); });
}

void ChangeWeightUI::onFinish() {
    const ScrollView* picker = sv_weight.Get();
    const std::optional<std::string> weight = picker ? BodyPicker::Picked(*picker) : std::nullopt;
    AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    // A non-null role also proves that accounts is non-null, which the direct SetBody call below
    // relies on.
    if (!weight || !role)
        return;
    const std::string height = role->height;
    if (!WexoSDK::isFTPExam()) {
        save([height, weight](AccountManager& account, AccountManager::InfoCallback reply,
                              AccountManager::ErrorCallback error) {
            account.SetBody(height, *weight, std::move(reply), std::move(error));
        });
        return;
    }
    setFinishAnswering(false);
    accounts->SetBody(height, *weight);
    Trace::Line("weight chosen: " + *weight);
    // The view closes only if startTest returns true.
    if (startTest())
        Close();
}
