/*
 * Offers the configured cities on a wheel and saves the id of the chosen one. Start fills the
 * wheel, ties finishing to a row being selected and scrolls to the rider's present city; onFinish
 * reads the wheel and passes the id on through save.
 */
#include "screens/home/ChangeCityUI.h"

#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ViewBinder.h"
#include "ui/CitySet.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"

void ChangeCityUI::BindFields(ViewBinder& binder) {
    ProfileEditor::BindFields(binder);
    binder.Bind("sv_city", sv_city);
    binder.Bind("btn_finish", btn_finish);
}

void ChangeCityUI::Start() {
    UITool::AddButtonClickLisitener(btn_finish.Get(), [this] { onFinish(); });
    ScrollView* picker = sv_city.Get();
    const IDataSet* cities = picker ? picker->DataSet.Get() : nullptr;
    if (!cities)
        return;
    picker->Refresh(cities->Count());
    holdFinishUntil([this] { return sv_city && sv_city->Value().has_value(); });
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    RectTransform* content = picker->content.Get();
    if (!role || !content)
        return;
    // The offset of two rows brings row k to the selector: city 5 at a row height of 100 gives 100
    // x (5 - 2) = 300. An id that is not in the list leaves the wheel where it was.
    for (int k = 0; k < cities->Count(); ++k)
        if (cities->GetID(k, false) == role->regionCity)
            content->SetAnchoredPosition({0, picker->itemSize().y * static_cast<float>(k - 2)});
}

void ChangeCityUI::onFinish() {
    const ScrollView* picker = sv_city.Get();
    const std::any value = picker ? picker->Value() : std::any{};
    // The pointer form of any_cast gives null instead of throwing when the value is empty or of
    // another type.
    const City* city = std::any_cast<City>(&value);
    const std::int32_t cityId = city ? city->cityId : 0;
    save([cityId](AccountManager& accounts, AccountManager::InfoCallback reply, AccountManager::ErrorCallback error) {
        accounts.SetCity(cityId, std::move(reply), std::move(error));
    });
}
