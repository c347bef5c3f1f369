#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"

class Gradient;
class RectTransform;
class Text;
class ViewBinder;

// One bar of the profile's statistics chart: its label and a rectangle that grows to its share
// of the full height. Made by the Chart from its bar template.
class ChartItem final : public Component {
public:
    static constexpr float GROW_SECONDS = 0.5f;

    Ref<Text> txt_title;
    Ref<RectTransform> rect_percentage;
    Ref<Gradient> gradient;
    float height = 0; // the bar's full height, measured when the item is made

    // A share of exactly 0 leaves the bar flat; a share above 1 fills it.
    void InitItem(const std::string& label, float percentage);
    void InitColor(Color start, Color end);
    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
};
