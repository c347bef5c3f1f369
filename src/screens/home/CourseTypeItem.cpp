/*
 * Shows one course type as a button and passes a tap to the plan store. Each assignment stores the
 * position and redraws from the configuration, so the data set argument is not used. The row
 * itself does not change screens; CourseTypeUI listens to the store's type event and does that.
 */
#include "screens/home/CourseTypeItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/PlanNameView.h"
#include "server/ConfigManager.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

void CourseTypeItem::BindFields(ViewBinder& binder) {
    binder.Bind("img_type", img_type);
    binder.Bind("btn_courseType", btn_courseType);
    binder.Bind("txt_courseType", txt_courseType);
}

void CourseTypeItem::Awake() {
    UITool::AddButtonClickLisitener(btn_courseType.Get(), Guarded(this, &CourseTypeItem::onClick));
}

void CourseTypeItem::UpdateItemInfo(int actualIndex, int virtualIndexValue, bool loop, IDataSet* dataSet) {
    static_cast<void>(actualIndex);
    static_cast<void>(loop);
    static_cast<void>(dataSet);
    virtualIndex = virtualIndexValue;
    UpdateDisplay();
}

void CourseTypeItem::UpdateDisplay() {
    Button* button = btn_courseType.Get();
    // The button is hidden first and shown again only at the end, so a reused row whose position
    // has no option does not keep offering its old type.
    ComponentExtension::Deactive(button);
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::CourseChooseOption* option = configs ? configs->getCourseTypes(virtualIndex) : nullptr;
    if (!option)
        return;
    if (txt_courseType)
        txt_courseType->SetText(option->optionDescribe);
    // The picture is chosen by comparing the option's text with HIIT_TEXT. Every other text gets
    // the calm sprite, so rewording that option in the configuration without changing the constant
    // switches its picture. If no sprite is found, the current one stays.
    if (img_type)
        if (auto sprite = PlanNameView::FindSprite(SPRITE_BUNDLE,
                                                   option->optionDescribe == HIIT_TEXT ? HIIT_SPRITE : CALM_SPRITE))
            img_type->SetSprite(std::move(sprite));
    ComponentExtension::Active(button);
}

void CourseTypeItem::onClick() {
    if (CourseGroupUIData* store = CourseGroupUIData::Instance())
        store->OnTypeItemClick(virtualIndex);
}
