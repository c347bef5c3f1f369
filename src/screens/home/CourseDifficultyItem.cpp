/*
 * Fills a list cell from the difficulty option at its virtual index and reports taps by that same
 * index. UpdateItemInfo stores the index and calls UpdateDisplay, which looks the option up and
 * fills the texts, colour and icon. onClick passes the stored index to the plan store, so display
 * and choice refer to the same option.
 */
#include "screens/home/CourseDifficultyItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/CourseNameText.h"
#include "screens/home/PlanNameView.h"
#include "server/ConfigManager.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

void CourseDifficultyItem::BindFields(ViewBinder& binder) {
    binder.Bind("img_icon", img_icon);
    binder.Bind("btn_courseDiffculty", btn_courseDiffculty);
    binder.Bind("txt_courseDifficulty1", txt_courseDifficulty1);
    binder.Bind("txt_courseDifficulty2", txt_courseDifficulty2);
    binder.Value("colorOrdinary", colors[0]);
    binder.Value("colorTalent", colors[1]);
}

void CourseDifficultyItem::Awake() {
    UITool::AddButtonClickLisitener(btn_courseDiffculty.Get(), Guarded(this, &CourseDifficultyItem::onClick));
}

void CourseDifficultyItem::UpdateItemInfo(int actualIndex, int virtualIndexValue, bool loop, IDataSet* dataSet) {
    static_cast<void>(actualIndex);
    static_cast<void>(loop);
    static_cast<void>(dataSet);
    // The index must be stored before the redraw, which reads it from the member.
    virtualIndex = virtualIndexValue;
    UpdateDisplay();
}

void CourseDifficultyItem::UpdateDisplay() {
    Button* button = btn_courseDiffculty.Get();
    // The button is hidden first and shown again only at the end, so an index without an option
    // leaves it hidden.
    ComponentExtension::Deactive(button);
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::CourseChooseOption* option = configs ? configs->getCourseDifficulties(virtualIndex) : nullptr;
    if (!option)
        return;
    // The description is split at 2: the head fills the first text and decides between talent and
    // ordinary styling, while the tail fills the second.
    const std::string first = CourseNameText::Head(option->optionDescribe, 2);
    const bool isTalent = first == CourseNameText::TALENT;
    if (txt_courseDifficulty1)
        txt_courseDifficulty1->SetText(first);
    if (txt_courseDifficulty2) {
        txt_courseDifficulty2->SetText(CourseNameText::Tail(option->optionDescribe, 2));
        txt_courseDifficulty2->SetColor(colors[isTalent ? 1 : 0]);
    }
    // When no sprite is found, the icon keeps the one it had.
    if (img_icon)
        if (auto sprite = PlanNameView::FindSprite(SPRITE_BUNDLE, isTalent ? TALENT_SPRITE : NOVICE_SPRITE))
            img_icon->SetSprite(std::move(sprite));
    ComponentExtension::Active(button);
}

void CourseDifficultyItem::onClick() {
    if (CourseGroupUIData* store = CourseGroupUIData::Instance())
        store->OnDifficultyItemClick(virtualIndex);
}
