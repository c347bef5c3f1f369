/*
 * Walks a new rider through three panels and sends the choices as one role request. The current
 * step alone decides which panel and buttons are visible, and UpdateView must run after each
 * change of it. The pickers and the toggle hold the choices themselves, so values are read only
 * for logging and when confirming. Confirming leads through AccountManager to onRoleAdded or
 * onRoleFailed; a created role then has its account data loaded before OnRoleDataReady is raised.
 */
#include "shell/RoleUI.h"

#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "server/AccountManager.h"
#include "server/RoleInfo.h"
#include "shell/AccountDataLoad.h"
#include "ui/CitySet.h"
#include "ui/IDataSet.h"
#include "ui/RangeSet.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

// Steps count from 0. UpdateView names each panel's number itself, so another panel needs a change
// there as well as here.
constexpr int LAST_STEP = 2;

// An unbound picker gives an empty value, which NumberText turns into an empty text and CityId
// into 0.
std::any ValueOf(const Ref<ScrollView>& picker) {
    const ScrollView* list = picker.Get();
    return list ? list->Value() : std::any{};
}

void Show(const Ref<GameObject>& object, bool isShown) {
    if (GameObject* shown = object.Get())
        shown->SetActive(isShown);
}

void Show(const Ref<Button>& button, bool isShown) {
    if (Button* shown = button.Get())
        shown->gameObject().SetActive(isShown);
}

} // namespace

void RoleUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("back", back);
    binder.Bind("next", next);
    binder.Bind("confirm", confirm);
    binder.Bind("gender", gender);
    binder.Bind("body", body);
    binder.Bind("city", city);
    binder.Bind("boy", boy);
    binder.Bind("girl", girl);
    binder.Bind("height", height);
    binder.Bind("weight", weight);
    binder.Bind("town", town);
    binder.Bind("img_maleSex", img_maleSex);
    binder.Bind("img_femaleSex", img_femaleSex);
}

// Only stores the account; onConfirm sends all four values, so this has to be called before the
// rider confirms.
void RoleUI::SetInfo(const AuthData& credential, const std::string& uuidText, const std::string& tokenText,
                     const std::string& phoneText) {
    info = credential;
    uuid = uuidText;
    token = tokenText;
    phone = phoneText;
}

void RoleUI::Start() {
    if (Button* button = back.Get())
        UITool::AddButtonClickLisitener(button, [this] { onBack(); });
    if (Button* button = next.Get())
        UITool::AddButtonClickLisitener(button, [this] { onNext(); });
    if (Button* button = confirm.Get())
        UITool::AddButtonClickLisitener(button, [this] { onConfirm(); });
    if (ScrollView* picker = height.Get())
        Prepare(*picker, DEFAULT_HEIGHT);
    if (ScrollView* picker = weight.Get())
        Prepare(*picker, DEFAULT_WEIGHT);
    // No city is preset: the empty value makes Prepare start from the first row.
    if (ScrollView* picker = town.Get())
        Prepare(*picker, {});
    UpdateView();
}

void RoleUI::Prepare(ScrollView& picker, const std::any& value) {
    const IDataSet* source = picker.DataSet.Get();
    if (!source) {
        Log::Warn("RoleUI: picker {} has no data source", picker.gameObject().name());
        return;
    }
    // For a looping range from 100 to 102 the count becomes 102 - 100 + 3 = 5: three values and
    // the two extra rows.
    int rows = source->Count();
    // A looping range also shows one row below and one above it.
    if (const auto* range = dynamic_cast<const RangeSet*>(source); range && picker.loop())
        rows = range->maxValue() - range->minValue() + 3;
    picker.Refresh(rows);
    int index = value.has_value() ? source->GetIndex(value) : 0;
    // One line's pitch is the item's height plus the gap to the next item.
    float cell = picker.itemSize().y + picker.space().y;
    RectTransform* view = picker.viewport.Get();
    // A negative index means there is no row to bring under the selector, and a pitch of zero
    // would divide by zero below. The rows are already filled at this point, so the list just
    // stays unscrolled.
    if (index < 0 || cell <= 0 || !view)
        return;
    // The selector sits at the view's centre, this many lines below the top one.
    int below = static_cast<int>(view->rect().height / (2 * cell));
    // ScrollTo is given the top line, not the selected one. With a view 300 high and a pitch of
    // 60, below is 300 / 120 = 2.5, cut to 2, so index 70 scrolls to 68. Early rows give a
    // negative target: index 0 becomes -2.
    picker.ScrollTo(index - below, 0);
}

// At step 2, for example, the city panel, back and confirm are visible, and confirm takes the
// place of next.
void RoleUI::UpdateView() {
    if (const ResourceManager* resources = ResourceManager::Instance()) {
        if (Image* image = img_maleSex.Get())
            image->SetSprite(resources->FindIcon("img_male"));
        if (Image* image = img_femaleSex.Get())
            image->SetSprite(resources->FindIcon("img_female"));
    }
    Show(gender, step == 0);
    Show(body, step == 1);
    Show(city, step == 2);
    Show(back, step > 0);
    Show(next, step != LAST_STEP);
    Show(confirm, step == LAST_STEP);
}

// The pointer form of any_cast gives null for another type instead of throwing, so a value that is
// neither int nor string, or is empty, ends as an empty text.
std::string RoleUI::NumberText(const std::any& value) {
    if (const int* number = std::any_cast<int>(&value))
        return std::to_string(*number);
    if (const std::string* text = std::any_cast<std::string>(&value))
        return *text;
    return {};
}

std::int32_t RoleUI::CityId() const {
    // The value stays in a local variable because picked points into it; casting a temporary would
    // leave the pointer dangling.
    std::any value = ValueOf(town);
    const City* picked = std::any_cast<City>(&value);
    return picked ? picked->cityId : 0;
}

void RoleUI::logValues() const {
    std::any place = ValueOf(town);
    const City* picked = std::any_cast<City>(&place);
    Log::Info("{}, {}, {}", NumberText(ValueOf(height)), NumberText(ValueOf(weight)), picked ? picked->name : "");
}

void RoleUI::onBack() {
    if (step == 0) {
        Close();
        return;
    }
    --step;
    UpdateView();
    logValues();
}

void RoleUI::onNext() {
    if (step < LAST_STEP) {
        ++step;
        UpdateView();
    }
    logValues();
}

// Also serves as the retry handed over by onRoleFailed, so it reads the pickers afresh on each
// run. The button is disabled before the request starts, to keep a second press from creating
// another role; both failure paths enable it again.
void RoleUI::onConfirm() {
    UITool::WaitHTTP();
    if (Button* button = confirm.Get())
        button->SetInteractable(false);
    logValues();
    AccountManager* accounts = AccountManager::Instance();
    // A missing account store takes the same path as a failed request, so the button comes back
    // and a retry is set up.
    if (!accounts) {
        onRoleFailed("no account store");
        return;
    }
    const Toggle* male = boy.Get();
    // Weight goes before height; both are texts, so swapping them would still compile. The sex
    // depends on the boy toggle alone: if it is off or unbound, the female text is sent.
    accounts->AddRole(info, uuid, token, phone, CityId(), NumberText(ValueOf(weight)), NumberText(ValueOf(height)),
                      male && male->isOn() ? "男" : "女", Guarded(this, &RoleUI::onRoleAdded),
                      Guarded(this, &RoleUI::onRoleFailed));
}

void RoleUI::onRoleFailed(const std::string& error) {
    Log::Warn("RoleUI: the role was not created: {}", error);
    if (Button* button = confirm.Get())
        button->SetInteractable(true);
    UITool::RetryHttp(Guarded(this, &RoleUI::onConfirm), [] {});
}

// A null record and an empty token both count as refusal. Unlike onRoleFailed, this path sets up
// no retry, so the rider has to press confirm again. On success the button stays disabled while
// the data loads.
void RoleUI::onRoleAdded(const RoleInfo* created) {
    // A refused creation leaves the account without a role: loading its data would sign in
    // nobody, so the rider is told and may confirm again.
    if (!created || created->token.empty()) {
        UITool::OnReceiveHTTP();
        Log::Warn("RoleUI: the server created no role");
        if (UIViewRoot* root = UIViewRoot::Instance())
            root->Prompt(ROLE_NOT_CREATED, 1.5f);
        if (Button* button = confirm.Get())
            button->SetInteractable(true);
        return;
    }
    loadData();
}

void RoleUI::loadData() { AccountDataLoad::Start(*this, Guarded(this, &RoleUI::onDataLoaded)); }

// The event is static, so listeners need no instance to subscribe and learn from the argument
// which view has finished. The view does not close itself here.
void RoleUI::onDataLoaded() { OnRoleDataReady.Raise(this); }
