#pragma once

#include "platform/core/Ref.h"
#include "ui/UIScale.h"

class GameObject;
class Text;

// The home screen's tab: on hover the label turns green, the underline shows and the icon or
// text grows.
class HomeUIScale final : public UIScale {
public:
    Ref<GameObject> iconorText;
    Ref<Text> label;
    Ref<GameObject> downLine;

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

    void BindFields(ViewBinder& binder);

private:
    void Show(bool isHovered);
};
