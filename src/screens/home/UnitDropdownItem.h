#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"

class Dropdown;
class GameObject;
class Image;
class Text;
class ViewBinder;

// One option row of the coach drop-down's open list: hides the option already chosen and gives
// the no-coach row its own look. Made by the drop-down from its row template, gone with the list.
class UnitDropdownItem final : public Component {
public:
    static constexpr float SIDE_MARGIN = 16;     // the row is this much narrower than its list
    static constexpr float NO_CHOICE_EXTRA = 40; // the list grows by this while no coach is chosen
    static constexpr float NO_COACH_HEIGHT = 103;
    static constexpr int NO_COACH_FONT_SIZE = 60;

    Ref<Image> ItemBg;
    std::shared_ptr<const Sprite> itemSpr;
    std::shared_ptr<const Sprite> bgSpr;
    Ref<Image> ima_head;
    Ref<GameObject> headBg;
    Ref<Text> txt_name;
    Ref<Dropdown> CurrentPilot; // the drop-down whose list holds the row

    void BindFields(ViewBinder& binder);
    // The option the row stands for: the first run of digits in its name, -1 without one.
    static int IndexOf(const GameObject& row);

protected:
    void Start() override;

private:
    void fitWidth();
    void hideIfChosen();
    void styleNoCoach();
};
