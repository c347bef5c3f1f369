#pragma once

#include <memory>

#include "platform/media/Sprite.h"
#include "ui/Prompt.h"

// A toast with a picture beside the text ("CommonUI" "PromptWithIcon").
class PromptWithIcon final : public Prompt {
public:
    Ref<Image> img_icon;

    // Shows the icon image with the picture when one is given, and hides it otherwise.
    void SetIcon(std::shared_ptr<const Sprite> icon);

    void BindFields(ViewBinder& binder) override;
};
