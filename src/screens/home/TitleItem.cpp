/*
 * Puts the badge of a title id on an image, looking the id up on each SetData call; a failed
 * lookup clears the picture of an earlier title.
 */
#include "screens/home/TitleItem.h"

#include "platform/ui/Image.h"
#include "platform/ui/ViewBinder.h"
#include "server/ConfigManager.h"

void TitleItem::BindFields(ViewBinder& binder) { binder.Bind("img_title", img_title); }

void TitleItem::SetData(std::int32_t titleId) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::TitleConfig* title = configs ? configs->GetTitle(titleId) : nullptr;
    if (Image* badge = img_title.Get())
        badge->SetSprite(title ? title->Sprite() : nullptr);
}
