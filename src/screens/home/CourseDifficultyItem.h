/*
 * Declares a reusable list cell whose content depends on one stored index. Being handed a new
 * index redraws the cell, and a tap uses the index last stored.
 */
#pragma once

#include <array>

#include "platform/core/Ref.h"
#include "platform/ui/Color.h"
#include "ui/ItemObject.h"

class Button;
class Image;
class Text;

// One difficulty option of the plan wizard's second step; a tap chooses it in the plan store.
class CourseDifficultyItem final : public ItemObject {
public:
    static constexpr const char* SPRITE_BUNDLE = "Textures/Sprites/CourseDifficultyUI";
    static constexpr const char* TALENT_SPRITE = "Assets/Textures/Sprites/CourseDifficultyUI/btn_Talent.png";
    static constexpr const char* NOVICE_SPRITE = "Assets/Textures/Sprites/CourseDifficultyUI/btn_Novice.png";

    Ref<Image> img_icon;
    Ref<Button> btn_courseDiffculty;
    Ref<Text> txt_courseDifficulty1;
    Ref<Text> txt_courseDifficulty2;
    // Both stay white until BindFields supplies the template's colours; UpdateDisplay picks entry
    // 1 for talent and 0 otherwise.
    std::array<Color, 2> colors{Color::White(), Color::White()}; // ordinary, "达人"
    int virtualIndex = 0;

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void BindFields(ViewBinder& binder) override;
    void UpdateDisplay();
    void onClick();

protected:
    void Awake() override;
};
