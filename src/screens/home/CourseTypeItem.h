#pragma once

#include "platform/core/Ref.h"
#include "ui/ItemObject.h"

class Button;
class Image;
class Text;

// One course-type option of the plan wizard's first step; a tap chooses it in the plan store.
class CourseTypeItem final : public ItemObject {
public:
    static constexpr const char* HIIT_TEXT = "燃烧卡路里！";
    static constexpr const char* SPRITE_BUNDLE = "Textures/Sprites/CourseTypeUI";
    static constexpr const char* HIIT_SPRITE = "Assets/Textures/Sprites/CourseTypeUI/btn_hiit.png";
    static constexpr const char* CALM_SPRITE = "Assets/Textures/Sprites/CourseTypeUI/btn_decompress.png";

    Ref<Image> img_type;
    Ref<Button> btn_courseType;
    Ref<Text> txt_courseType;
    int virtualIndex = 0;

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void BindFields(ViewBinder& binder) override;
    void UpdateDisplay();
    void onClick();

protected:
    void Awake() override;
};
