/*
 * Adds an optional icon to the toast. A new picture is set before the image is shown, so the old
 * one does not flash up; with no icon the image is hidden and its sprite left alone.
 */
#include "ui/PromptWithIcon.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewBinder.h"
#include "ui/ComponentExtension.h"

void PromptWithIcon::BindFields(ViewBinder& binder) {
    Prompt::BindFields(binder);
    binder.Bind("img_icon", img_icon);
}

void PromptWithIcon::SetIcon(std::shared_ptr<const Sprite> icon) {
    Image* image = img_icon.Get();
    if (!image)
        return;
    if (icon) {
        image->SetSprite(std::move(icon));
        ComponentExtension::Active(image);
    } else {
        ComponentExtension::Deactive(image);
    }
}
