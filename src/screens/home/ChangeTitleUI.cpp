/*
 * Builds one toggle item per owned title and saves the one that is on when finish is pressed.
 * Start makes the items and collects their toggles in TitleGroups; onFinish walks that list, and
 * sendTitle passes the id found to save. The item's object name is the link between the two
 * halves: it holds the title id as decimal text.
 */
#include "screens/home/ChangeTitleUI.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "screens/home/TitleItem.h"
#include "ui/UITool.h"

void ChangeTitleUI::BindFields(ViewBinder& binder) {
    ProfileEditor::BindFields(binder);
    binder.Value("TitleObj", TitleObj);
    binder.Bind("TitlePos", TitlePos);
    binder.Bind("TitleGrid", TitleGrid);
    binder.Bind("btn_finish", btn_finish);
}

void ChangeTitleUI::Start() {
    UITool::AddButtonClickLisitener(btn_finish.Get(), [this] { onFinish(); });
    RectTransform* parent = TitlePos.Get();
    // Two equal columns share what is left after one gap and the left padding: width 620, spacing
    // 20 and padding 20 give cells 290 wide.
    if (GridLayoutGroup* grid = TitleGrid.Get(); grid && parent)
        grid->cellSize.x = (parent->rect().width - grid->spacing.x - grid->padding.left) * 0.5f;
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    if (!role || !TitleObj || !parent)
        return;
    // A copy is sorted, so the record keeps its own order.
    std::vector<std::int32_t> owned = role->titles;
    std::sort(owned.begin(), owned.end());
    ToggleGroup* group = parent->gameObject().GetComponent<ToggleGroup>();
    for (std::int32_t id : owned) {
        Result<GameObject*> made = ViewInstantiator::Instantiate(*TitleObj, &parent->gameObject());
        if (!made) {
            Log::Warn("ChangeTitleUI: title item not made: {}", made.error().message);
            continue;
        }
        GameObject& item = **made;
        // onFinish parses this name to learn the id, so renaming the item would break saving.
        item.SetName(std::to_string(id));
        if (TitleItem* title = item.GetComponent<TitleItem>())
            title->SetData(id);
        item.SetActive(true);
        Toggle* toggle = item.GetComponent<Toggle>();
        // An item without a toggle stays visible but cannot be chosen, as it never enters
        // TitleGroups.
        if (!toggle)
            continue;
        toggle->SetGroup(group);
        toggle->SetIsOn(id == role->title);
        TitleGroups.emplace_back(toggle);
    }
}

void ChangeTitleUI::onFinish() {
    setFinishAnswering(false);
    // With no toggles there is nothing to save, so finishing just goes back.
    if (TitleGroups.empty()) {
        InnerUITemplate::onBack();
        return;
    }
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    for (const Ref<Toggle>& entry : TitleGroups) {
        const Toggle* toggle = entry.Get();
        if (!toggle || !toggle->isOn())
            continue;
        const std::string& name = toggle->gameObject().name();
        std::int32_t id = 0;
        std::from_chars(name.data(), name.data() + name.size(), id);
        // Choosing the title already worn goes back without a save.
        if (role && id == role->title) {
            InnerUITemplate::onBack();
            return;
        }
        sendTitle(id);
        return;
    }
    // Nothing chosen: the button answers again.
    setFinishAnswering(true);
}

void ChangeTitleUI::sendTitle(std::int32_t titleId) {
    save([titleId](AccountManager& accounts, AccountManager::InfoCallback reply, AccountManager::ErrorCallback error) {
        accounts.SetTitle(titleId, std::move(reply), std::move(error));
    });
}

void ChangeTitleUI::onSaved(bool) { InnerUITemplate::onBack(); }
