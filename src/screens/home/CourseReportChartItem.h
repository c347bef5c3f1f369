#pragma once

#include "platform/core/Ref.h"
#include "ui/ItemObject.h"

class RectTransform;
class Text;

// One bar of the report's calorie chart: a ride day's date and a bar that grows to its share of
// 1000 kcal. Reads the shown report of the data hub by position on every assignment.
class CourseReportChartItem final : public ItemObject {
public:
    static constexpr float FULL_KCAL = 1000;
    static constexpr float GROW_SECONDS = 0.5f;

    Ref<Text> txt_title;
    Ref<RectTransform> rect_percentage;
    int virtualIndex = 0;
    float height = 0; // the bar's full height, from the template

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;

private:
    void SetBarHeight(float value);
};
