#pragma once

#include "platform/ui/LayoutGroup.h"

// A row or a column of children with spacing; the children can be sized by the group
// (control) and stretched to fill it (force expand).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int axis) const override;
    void SetLayoutAlongAxis(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool isColumn) : isVertical(isColumn) {}

private:
    struct Totals {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
    };
    struct ChildSizes {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
    };

    Totals CalcAlongAxis(int axis) const;
    ChildSizes SizesOf(const RectTransform& child, int axis) const;

    bool isVertical;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};
