/*
 * Turns a stored body figure into a wheel position, and the wheel's selection back into text.
 * Filling comes before placing, and both read the same RangeSet, so the row computed by RowOf
 * matches the rows that Fill created.
 */
#include "screens/home/BodyPicker.h"

#include <any>

#include "base/TextHelpers.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "ui/RangeSet.h"
#include "ui/ScrollView.h"

void BodyPicker::Fill(ScrollView& picker) {
    const IDataSet* source = picker.DataSet.Get();
    if (!source) {
        Log::Warn("BodyPicker: {} has no data source", picker.gameObject().name());
        return;
    }
    const auto* range = dynamic_cast<const RangeSet*>(source);
    // A range of 100 to 220 holds 121 numbers; looping adds the two end rows, hence 220 - 100 + 3
    // = 123.
    picker.Refresh(range && picker.loop() ? range->maxValue() - range->minValue() + 3 : source->Count());
}

int BodyPicker::RowOf(int min, int max, const std::string& stored) {
    if (stored == std::to_string(min) + "-")
        return -1;
    // The wheel wraps, so going back from min comes first the "min-" row at -1, then the "max+"
    // row at -2.
    if (stored == std::to_string(max) + "+")
        return -2;
    if (const std::optional<int> value = TextHelpers::FirstNumber(stored))
        return *value - min;
    return (max - min) / 2;
}

void BodyPicker::PlaceAt(ScrollView& picker, const std::string& stored) {
    const auto* range = dynamic_cast<const RangeSet*>(picker.DataSet.Get());
    RectTransform* content = picker.content.Get();
    if (!range || !content)
        return;
    const float rowHeight = picker.itemSize().y;
    // With a range from 100, "170" is row 70; at a row height of 80 the content moves to 80 x (70
    // - 2) = 5440.
    content->SetAnchoredPosition(
        {0, rowHeight * static_cast<float>(RowOf(range->minValue(), range->maxValue(), stored) - 2)});
}

void BodyPicker::Prepare(ScrollView* picker, const std::string& stored) {
    if (!picker)
        return;
    Fill(*picker);
    PlaceAt(*picker, stored);
}

std::optional<std::string> BodyPicker::Picked(const ScrollView& picker) {
    const std::any value = picker.Value();
    if (const int* number = std::any_cast<int>(&value))
        return std::to_string(*number);
    return std::nullopt;
}
