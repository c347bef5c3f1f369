/*
 * Edits height and weight on two wheels and stores them as a pair. Start places the wheels on the
 * current record and ties finishing to both having a selection. onFinish then takes one of two
 * ways: the ordinary one goes through save with its replies, while the FTP-exam one sets the
 * figures directly and starts the ride.
 */
#include "screens/home/ChangeHeightUI.h"

#include "devices/WexoSDK.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/BodyPicker.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"

void ChangeHeightUI::BindFields(ViewBinder& binder) {
    ProfileEditor::BindFields(binder);
    binder.Bind("sv_height", sv_height);
    binder.Bind("sv_weight", sv_weight);
    binder.Bind("btn_finish", btn_finish);
}

void ChangeHeightUI::Start() {
    if (WexoSDK::isFTPExam())
        setFinishLabel(START_TEST_TEXT);
    UITool::AddButtonClickLisitener(btn_finish.Get(), [this] { onFinish(); });
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    // Without a record the text is empty, has no digits, and puts the wheel in the middle of its
    // range.
    BodyPicker::Prepare(sv_height.Get(), role ? role->height : "");
    BodyPicker::Prepare(sv_weight.Get(), role && !role->weight.empty() ? role->weight : "0");
    holdFinishUntil(
        [this] { return sv_height && sv_weight && BodyPicker::Picked(*sv_height) && BodyPicker::Picked(*sv_weight); });
}

void ChangeHeightUI::onFinish() {
    const ScrollView* heightPicker = sv_height.Get();
    const ScrollView* weightPicker = sv_weight.Get();
    const std::optional<std::string> height = heightPicker ? BodyPicker::Picked(*heightPicker) : std::nullopt;
    const std::optional<std::string> weight = weightPicker ? BodyPicker::Picked(*weightPicker) : std::nullopt;
    AccountManager* accounts = AccountManager::Instance();
    // Both numbers have to be there before anything is stored, so half a pair is never written.
    if (!height || !weight || !accounts)
        return;
    if (!WexoSDK::isFTPExam()) {
        save([height, weight](AccountManager& account, AccountManager::InfoCallback reply,
                              AccountManager::ErrorCallback error) {
            account.SetBody(*height, *weight, std::move(reply), std::move(error));
        });
        return;
    }
    // This way does not use save, so the button is blocked here by hand. The figures are set
    // before startTest, and the editor closes only if that returns true.
    setFinishAnswering(false);
    accounts->SetBody(*height, *weight);
    if (startTest())
        Close();
}
